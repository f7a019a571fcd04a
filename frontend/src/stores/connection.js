// Connects the trustee to the orchestrator: the registration, the two channel subscriptions and
// the hand-over of what they receive, the error codes of a failed registration, and the
// application reset.
import { defineStore } from 'pinia';
import { ref, shallowRef } from 'vue';
import { CeremonyChannel } from '../channels/ceremony_channel.js';
import { readPartialSecrets, readTrusteeCredentials } from '../channels/ceremony_lists.js';
import { disconnectConsumer } from '../channels/consumers.js';
import { registrationUrl } from '../channels/orchestrator_address.js';
import { TrusteeChannel } from '../channels/trustee_channel.js';
import { startGeneratePartialSecrets, startGeneratePolynomial, startValidatePartialSecrets } from '../ceremony/index.js';
import { resetApp as resetApplication } from '../flows/reset_app.js';
import { navigate } from '../router/index.js';
import { logError, logInfo, logWarn } from '../services/log.js';
import { useElectionStore } from './election.js';
import { useErrorStore } from './error.js';
import { useResultsStore } from './results.js';
import { useUserStore } from './user.js';

export const INVALID_URL = 'InvalidUrl';
export const CONNECTION_REFUSED = 'ConnectionRefused';

const MAX_ORCHESTRATOR_ID = 4294967295;

const textOfError = (error) => (error instanceof Error ? `${error.name}: ${error.message}` : String(error));

// The members taken from a registration answer, checked before anything is taken: an answer
// could otherwise replace the key pair made here, or write a key file that cannot be read back.
// Returns the record for the user store, or throws an Error naming the first violation.
export function readRegistrationAnswer(answer) {
  if (answer === null || typeof answer !== 'object' || Array.isArray(answer)) {
    throw new Error('the answer is not a JSON object');
  }
  const { e2e_orchestrator_id: orchestratorId, uuid, cableToken } = answer;
  if (!Number.isInteger(orchestratorId) || orchestratorId < 0 || orchestratorId > MAX_ORCHESTRATOR_ID) {
    throw new Error('e2e_orchestrator_id is not an integer from 0 to 4294967295');
  }
  if (typeof uuid !== 'string' || !/^[0-9a-fA-F]+$/.test(uuid.replaceAll('-', ''))) {
    throw new Error('uuid is not a text of hexadecimal digits');
  }
  const textOrEmpty = (member) => {
    const value = answer[member] ?? '';
    if (typeof value !== 'string') throw new Error(`${member} is not a text`);
    return value;
  };
  const name = textOrEmpty('name');
  const email = textOrEmpty('email');
  if (typeof cableToken !== 'string' || cableToken === '') {
    throw new Error('cableToken is not a non-empty text');
  }
  return { orchestratorId, uuid, name, email, cableToken };
}

// A redirect would carry the request elsewhere: only the orchestrator's own endpoint answers.
function postRegistration(url, token, publicKey) {
  return fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
    body: JSON.stringify({ trustee: { token, publicKey } }),
    redirect: 'error',
  });
}

function describeChannel(channel, type) {
  return channel ? { type, connected: channel.connected === true } : null;
}

// A list that cannot be read is a step that cannot compute: nothing runs or changes, and the
// trustee sees why, as for any other failed step.
function startWithList(read, list, start) {
  let records;
  try {
    records = read(list);
  } catch (error) {
    useErrorStore().reportError('application', error);
    return;
  }
  start(records);
}

// The trustee channel's messages: the result ceremony's first, then the key ceremony's steps,
// which run on by themselves.
function dispatchTrusteeMessage(message) {
  if (useResultsStore().handleMessage(message)) return;
  switch (message?.type) {
    case 'generate_polynomial':
      startGeneratePolynomial(message.threshold);
      break;
    case 'generate_partial_secrets':
      startWithList(readTrusteeCredentials, message.trusteeCredentials, startGeneratePartialSecrets);
      break;
    case 'validate_partial_secrets':
      startWithList(readPartialSecrets, message.partialSecrets, startValidatePartialSecrets);
      break;
    default:
      break;
  }
}

async function handleRejection() {
  await useErrorStore().reportError('application', new Error('Connection rejected by server'), { hideToast: true });
  await navigate('connection_rejected');
}

export const useConnectionStore = defineStore('connection', () => {
  // The channels hold the client's sockets: deep reactivity would only wrap them.
  const subscription = shallowRef(undefined);
  const ceremonySubscription = shallowRef(undefined);
  const connectionErrors = ref([]);

  function refuseRegistration(failure, logText = textOfError(failure)) {
    console.error(failure);
    logError(logText);
    connectionErrors.value.push(CONNECTION_REFUSED);
    return null;
  }

  async function register(invitation) {
    const user = useUserStore();
    let url;
    try {
      url = registrationUrl(invitation?.orchestratorAuthority);
    } catch (error) {
      console.error(error);
      logError(textOfError(error));
      connectionErrors.value.push(INVALID_URL);
      return null;
    }
    user.setOrchestratorAuthority(url);
    user.setCrypto(invitation.curveName);
    user.generateKeyPair();

    let response;
    let answer;
    try {
      response = await postRegistration(url, invitation.token, user.publicKey);
      if (response.status >= 200 && response.status <= 299) answer = await response.json();
    } catch (error) {
      return refuseRegistration(error);
    }
    if (answer === undefined) {
      return refuseRegistration(response, `Registration refused: the orchestrator answered with the status ${response.status}`);
    }
    let record;
    try {
      record = readRegistrationAnswer(answer);
    } catch (violation) {
      return refuseRegistration(violation, `Registration refused: ${violation.message}`);
    }
    user.setCurrentUser(record);
    return null;
  }

  // The address and token to subscribe with, or null after the guard's warning.
  function channelAccess(held) {
    if (held) {
      logWarn('Attempted to start another subscription while one was already active!');
      return null;
    }
    const user = useUserStore();
    if (!user.orchestratorAuthority) {
      logWarn('No authority to subscribe to!');
      return null;
    }
    if (!user.cableToken) {
      logWarn('No cableToken to subscribe with!');
      return null;
    }
    return { authority: user.orchestratorAuthority, cableToken: user.cableToken, user };
  }

  async function subscribeToTrusteeChannel() {
    const access = channelAccess(subscription.value);
    if (!access) return;
    subscription.value = new TrusteeChannel(access.authority, access.cableToken, {
      connected: () => {
        logInfo('TrusteeChannel connected');
      },
      received: dispatchTrusteeMessage,
      disconnected: () => {
        logInfo('TrusteeChannel disconnected');
      },
      rejected: handleRejection,
    });
  }

  async function subscribeToCeremonyChannel() {
    const access = channelAccess(ceremonySubscription.value);
    if (!access) return;
    ceremonySubscription.value = new CeremonyChannel(access.authority, access.cableToken, access.user.orchestratorId, {
      connected: () => {
        logInfo('CeremonyChannel connected');
      },
      received: (message) => useElectionStore().processData(message),
      disconnected: () => {
        logInfo('CeremonyChannel disconnected');
      },
      rejected: handleRejection,
    });
  }

  async function unsubscribeToTrusteeChannel() {
    subscription.value?.unsubscribe();
  }

  async function unsubscribeToCeremonyChannel() {
    ceremonySubscription.value?.unsubscribe();
  }

  function resetErrors() {
    connectionErrors.value = [];
  }

  function resetApp(routeName) {
    return resetApplication(routeName);
  }

  function generateSnapshot() {
    return {
      subscription: describeChannel(subscription.value, 'trustee'),
      ceremonySubscription: describeChannel(ceremonySubscription.value, 'ceremony'),
      connectionErrors: [...connectionErrors.value],
    };
  }

  // The last step of the application reset. `previous`: the user store's address and channel
  // token as they were before it was reset. Unsubscribing first keeps the closing connection
  // from reporting to channels that are going away.
  async function resetStore(previous = {}) {
    connectionErrors.value = [];
    const channels = [subscription.value, ceremonySubscription.value].filter(Boolean);
    for (const channel of channels) channel.unsubscribe();
    useErrorStore().removeConnectionErrors();
    const connections = new Map();
    if (previous.orchestratorAuthority && previous.cableToken) {
      connections.set(`${previous.orchestratorAuthority}:${previous.cableToken}`, [previous.orchestratorAuthority, previous.cableToken]);
    }
    for (const { channel } of channels) connections.set(`${channel.authority}:${channel.cableToken}`, [channel.authority, channel.cableToken]);
    for (const [authority, cableToken] of connections.values()) disconnectConsumer(authority, cableToken);
    subscription.value = null;
    ceremonySubscription.value = null;
  }

  return {
    subscription,
    ceremonySubscription,
    connectionErrors,
    register,
    subscribeToTrusteeChannel,
    subscribeToCeremonyChannel,
    unsubscribeToTrusteeChannel,
    unsubscribeToCeremonyChannel,
    resetErrors,
    resetApp,
    generateSnapshot,
    resetStore,
  };
});
