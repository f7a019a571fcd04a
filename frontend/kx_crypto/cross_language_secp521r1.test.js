import { describeAgreement } from './test_support/cross_language_cases.js';

describeAgreement('secp521r1');
