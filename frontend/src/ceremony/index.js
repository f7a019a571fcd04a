// The answers to the orchestrator's key-ceremony messages. Each step computes first, giving the
// page its turns meanwhile (the new values land in the user store and with it in the key file),
// waits a random pause, and then sends what the store holds at that moment, once the key file
// holds it too, if the trustee channel is still there.
import { useConnectionStore } from '../stores/connection.js';
import { useErrorStore } from '../stores/error.js';
import { useUserStore } from '../stores/user.js';

const MIN_DELAY_MS = 1000;
const MAX_DELAY_MS = 5000;

// A whole number of milliseconds from 1,000 to 4,999.
export function randomDelayMs(random = Math.random()) {
  return Math.floor(random * (MAX_DELAY_MS - MIN_DELAY_MS) + MIN_DELAY_MS);
}

export function performWithRandomDelay() {
  const delay = randomDelayMs();
  return new Promise((resolve) => {
    setTimeout(() => {
      console.debug(`Resolved in ${delay}ms`);
      resolve();
    }, delay);
  });
}

// A step that cannot compute sends nothing; the trustee sees why. Nor does one whose key-file
// write failed (the alert shows already): the orchestrator would go on with keys that are lost
// when the window closes. Its change is undone, and the message, sent again, runs afresh.
//
// The answer goes to the trustee the step computed for, and to no other. That trustee may have
// reopened its own key file during the pause: the step then answers on the new channel if the
// store holds the key file the step wrote (a file read before that write landed holds none of
// it), and with what the step made, since the store keeps no partial secrets across a reopening.
// `answer(channel, made, sameSession)`: `made` is what the step's computation gave.
async function runStep(compute, answer) {
  const user = useUserStore();
  const session = user.currentSession();
  let change;
  try {
    change = await user.applyCeremonyChange(compute);
  } catch (error) {
    await useErrorStore().reportError('application', error);
    return;
  }
  await performWithRandomDelay();
  if (!(await change.saved)) return;
  const sameSession = user.isCurrentSession(session);
  const answerable = () => sameSession || user.holdsKeyFile(change.mark);
  if (!answerable()) return;
  // A repeated step may have changed the store during the pause, and the answer reads it now.
  const now = user.currentSession();
  try {
    await user.ceremonyChangesSettled();
    await user.flush();
  } catch {
    return;
  }
  // Meanwhile a reset may have given the store and the channel to another trustee, or a change
  // may have replaced what the step wrote.
  if (!user.isCurrentSession(now) || !answerable()) return;
  const channel = useConnectionStore().subscription;
  if (channel) answer(channel, change.result, sameSession);
}

export function startGeneratePolynomial(threshold) {
  return runStep(
    () => useUserStore().generatePolynomial(threshold),
    // The store holds the polynomial the step wrote, also after a reopening.
    (channel) => channel.submitCoefficients(useUserStore().publicCoefficients),
  );
}

export function startGeneratePartialSecrets(trusteeCredentials) {
  return runStep(
    () => useUserStore().generatePartialSecrets(trusteeCredentials),
    (channel, made, sameSession) => channel.submitPartialSecrets(sameSession ? useUserStore().partialSecrets : made),
  );
}

export function startValidatePartialSecrets(partialSecrets) {
  return runStep(
    () => useUserStore().validateAndHandlePartialSecrets(partialSecrets),
    (channel, validationResult) => channel.submitValidationResult(validationResult),
  );
}
