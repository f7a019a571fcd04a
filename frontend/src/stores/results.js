// The result ceremony on the front end's side: the orchestrator's "mix" and "decrypt" requests,
// their confirmation, the back end's command with the trustee's keys, the running tasks with
// their latest progress, and the progress and failures reported back on the trustee channel.
import { defineStore } from 'pinia';
import { reactive, ref } from 'vue';
import { listen } from '../bridge/index.js';
import { commands } from '../bridge/commands.js';
import { isLoopbackHost } from '../channels/orchestrator_address.js';
import { toDisplayedError } from '../errors/index.js';
import { logDebug, logError, logInfo } from '../services/log.js';
import { useConnectionStore } from './connection.js';
import { useErrorStore } from './error.js';
import { useUserStore } from './user.js';

const PROGRESS_EVENT = 'progress_update';

const KINDS = {
  mixing: {
    label: 'Mixing',
    scope: 'mixing',
    confirm: (channel, id) => channel.confirmStartMixing(id),
    report: (channel, id, progress) => channel.reportMixingProgress(id, progress),
    fail: (channel, id, reason) => channel.submitMixingFailed(id, reason),
    starting: 'Starting mixing. URL: ',
    unexpected: 'Mixing failed in an unexpected way',
  },
  decrypting: {
    label: 'Decryption',
    scope: 'decryption',
    confirm: (channel, id) => channel.confirmStartDecrypting(id),
    report: (channel, id, progress) => channel.reportDecryptingProgress(id, progress),
    fail: (channel, id, reason) => channel.submitDecryptionFailed(id, reason),
    starting: 'Starting decryption. URL: ',
    unexpected: 'Decryption failed in an unexpected way',
  },
};

const isFilled = (value) => value !== undefined && value !== null && value !== '';

// The board's URL for the log: its query may carry an access token.
function loggableUrl(text) {
  try {
    const url = new URL(text);
    return `${url.origin}${url.pathname}`;
  } catch {
    return '(not a URL)';
  }
}

function isBoardUrl(text) {
  if (typeof text !== 'string') return false;
  try {
    const url = new URL(text);
    return url.protocol === 'https:' || (url.protocol === 'http:' && isLoopbackHost(url.hostname));
  } catch {
    return false;
  }
}

// Why a request package cannot be run, or null.
function packageFault(requestPackage) {
  if (requestPackage === null || typeof requestPackage !== 'object') return 'Malformed package: not an object';
  const { id, token, cryptogramsUrl } = requestPackage;
  if (!Number.isSafeInteger(id) || id < 0) return 'Malformed package: id is not a safe non-negative integer';
  if (typeof token !== 'string') return 'Malformed package: token is not a text';
  if (!isBoardUrl(cryptogramsUrl)) {
    return 'Malformed package: cryptogramsUrl is not an absolute https URL (http only on a loopback host)';
  }
  return null;
}

// The fraction of the work done, within [0, 1] whatever the counter says.
export function progressFraction({ length, position }) {
  const done = Number.isFinite(position) ? position : 0;
  const whole = Number.isFinite(length) && length !== 0 ? length : 1;
  const fraction = done / whole;
  if (!Number.isFinite(fraction)) return 0;
  return Math.min(1, Math.max(0, fraction));
}

export const useResultsStore = defineStore('results', () => {
  const tasks = ref([]);
  const progressUnlistener = ref(null);
  // The registration under way, so that a second task does not register a second listener.
  let listenerRegistration = null;

  function findTask(id, type) {
    return tasks.value.find((task) => task.id === id && task.type === type);
  }

  function reportProgressToOrchestrator(task) {
    const channel = useConnectionStore().subscription;
    if (!channel) return;
    KINDS[task.type].report(channel, task.id, progressFraction(task.progress));
  }

  function onProgress(event) {
    const payload = event?.payload ?? {};
    const task = findTask(payload.id, payload.taskType);
    logDebug(`received progress update${JSON.stringify(event)}`);
    if (!task) return;
    Object.assign(task.progress, {
      length: payload.length,
      position: payload.position,
      eta: payload.eta,
      message: payload.message,
    });
    reportProgressToOrchestrator(task);
  }

  async function removeListenerIfIdle() {
    if (tasks.value.length > 0 || !progressUnlistener.value) return;
    const unlisten = progressUnlistener.value;
    progressUnlistener.value = null;
    await unlisten();
  }

  async function setupProgressUpdateListener() {
    if (!listenerRegistration) {
      listenerRegistration = listen(PROGRESS_EVENT, onProgress)
        .then((unlisten) => {
          progressUnlistener.value = unlisten;
        })
        .finally(() => {
          listenerRegistration = null;
        });
    }
    await listenerRegistration;
  }

  async function startTask(id, type) {
    tasks.value.push({ id, type, progress: reactive({ length: undefined, position: undefined, eta: 0, message: 'initialising' }) });
    const task = tasks.value.at(-1);
    if (tasks.value[0] === task && !progressUnlistener.value) {
      await setupProgressUpdateListener();
      // Every task may have ended while the listener was being registered.
      await removeListenerIfIdle();
    }
    return task;
  }

  async function endTask(task) {
    const index = tasks.value.findIndex((entry) => entry.id === task.id && entry.type === task.type);
    if (index >= 0) tasks.value.splice(index, 1);
    await removeListenerIfIdle();
  }

  // A request that cannot run is answered and logged, never dropped without a trace.
  async function refuseRequest(kind, channel, requestPackage, reason, { show }) {
    if (channel) kind.fail(channel, requestPackage?.id ?? null, reason);
    if (show) await useErrorStore().reportError('application', new Error(reason));
    else await logError(`${kind.label} request refused: ${reason}`);
  }

  async function runTask(type, requestPackage, invokeCommand) {
    const kind = KINDS[type];
    const channel = useConnectionStore().subscription;
    const { id } = requestPackage;
    kind.confirm(channel, id);
    if (findTask(id, type)) {
      logInfo(`${kind.label} request ${id} is already running`);
      return;
    }
    let task = { id, type };
    try {
      task = await startTask(id, type);
      await logInfo(`${kind.starting}${loggableUrl(requestPackage.cryptogramsUrl)}`);
      const result = await invokeCommand();
      if (result?.status === 'error') {
        const error = toDisplayedError(result.error);
        await useErrorStore().reportError(kind.scope, error);
        kind.fail(channel, id, error.message);
      }
    } catch (cause) {
      await useErrorStore().reportError(kind.scope, new Error(kind.unexpected, { cause }));
      kind.fail(channel, id, kind.unexpected);
    } finally {
      await endTask(task);
    }
  }

  async function handleMix(requestPackage) {
    const channel = useConnectionStore().subscription;
    const user = useUserStore();
    const { electionPublicKey, orchestratorAuthority, curveName } = user;
    const missing = [
      [channel, 'Not connected to trustee channel'],
      [electionPublicKey, 'Missing election public key'],
      [orchestratorAuthority, 'Missing orchestratorAuthority'],
      [curveName, 'Missing curve name'],
    ].find(([value]) => !isFilled(value));
    const fault = missing?.[1] ?? packageFault(requestPackage);
    if (fault) {
      await refuseRequest(KINDS.mixing, channel, requestPackage, fault, { show: false });
      return;
    }
    await runTask('mixing', requestPackage, () => commands.mix(
      requestPackage.cryptogramsUrl,
      electionPublicKey,
      requestPackage.id,
      curveName,
      requestPackage.token,
      orchestratorAuthority,
      user.privateKey,
    ));
  }

  async function handleDecrypt(requestPackage) {
    const channel = useConnectionStore().subscription;
    const user = useUserStore();
    const { orchestratorAuthority, curveName } = user;
    const missing = [
      [channel, 'Not connected to trustee channel'],
      [user.secretShare, 'Missing secret share'],
      [orchestratorAuthority, 'Missing orchestratorAuthority'],
      [curveName, 'Missing curve name'],
    ].find(([value]) => !isFilled(value));
    const fault = missing?.[1] ?? packageFault(requestPackage);
    if (fault) {
      await refuseRequest(KINDS.decrypting, channel, requestPackage, fault, { show: true });
      return;
    }
    await runTask('decrypting', requestPackage, () => commands.decrypt(
      requestPackage.cryptogramsUrl,
      user.secretShare,
      requestPackage.id,
      curveName,
      requestPackage.token,
      orchestratorAuthority,
    ));
  }

  // True for the messages this store takes ("mix", "decrypt"); their handling runs on by itself.
  function handleMessage(message) {
    if (message?.type === 'mix') {
      handleMix(message.package);
      return true;
    }
    if (message?.type === 'decrypt') {
      handleDecrypt(message.package);
      return true;
    }
    return false;
  }

  function generateSnapshot() {
    return { tasks: tasks.value };
  }

  return {
    tasks,
    progressUnlistener,
    handleMessage,
    handleMix,
    handleDecrypt,
    startTask,
    endTask,
    setupProgressUpdateListener,
    reportProgressToOrchestrator,
    generateSnapshot,
  };
});
