export { getConsumerFor, disconnectConsumer } from './consumers.js';
export { TrusteeChannel } from './trustee_channel.js';
export { CeremonyChannel } from './ceremony_channel.js';
export { parseOrchestratorAddress, registrationUrl, cableUrl } from './orchestrator_address.js';
