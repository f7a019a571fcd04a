import { describeAgreement } from './cross_language_cases.js';

describeAgreement('secp521r1');
