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
  // After a reset the store and the channel are another trustee's: this step answers no more.
  if (!user.isCurrentSession(session)) return;
  // A repeated step may have changed the store during the pause, and the answer reads it now.
  try {
    await user.ceremonyChangesSettled();
    await user.flush();
  } catch {
    return;
  }
  if (!user.isCurrentSession(session)) return;
  const channel = useConnectionStore().subscription;
  if (channel) answer(channel, change.result);
}

export function startGeneratePolynomial(threshold) {
  return runStep(
    () => useUserStore().generatePolynomial(threshold),
    (channel) => channel.submitCoefficients(useUserStore().publicCoefficients),
  );
}

export function startGeneratePartialSecrets(trusteeCredentials) {
  return runStep(
    () => useUserStore().generatePartialSecrets(trusteeCredentials),
    (channel) => channel.submitPartialSecrets(useUserStore().partialSecrets),
  );
}

export function startValidatePartialSecrets(partialSecrets) {
  return runStep(
    () => useUserStore().validateAndHandlePartialSecrets(partialSecrets),
    (channel, validationResult) => channel.submitValidationResult(validationResult),
  );
}
