import { describeAgreement } from './cross_language_cases.js';

describeAgreement('secp256k1');
