// The trustee channel: the orchestrator's instructions to this trustee, and its answers,
// progress reports and failures.
import { ChannelSubscription } from './channel_subscription.js';

export class TrusteeChannel {
  constructor(authority, cableToken, handlers) {
    this.channel = new ChannelSubscription(authority, cableToken, { channel: 'TrusteeChannel' }, handlers);
    this.subscription = this.channel.subscription;
  }

  get connected() {
    return this.channel.connected;
  }

  unsubscribe() {
    this.channel.unsubscribe();
  }

  submitCoefficients(publicCoefficients) {
    this.channel.perform('submit_coefficients', { publicCoefficients });
  }

  submitPartialSecrets(partialSecrets) {
    const entries = partialSecrets.map(({ fromTrusteeUUID, toTrusteeUUID, cryptogram }) => ({
      fromTrusteeId: fromTrusteeUUID,
      toTrusteeId: toTrusteeUUID,
      cryptogram,
    }));
    console.debug('Secrets generated, trying to submit them...');
    console.table(entries);
    this.channel.perform('submit_partial_secrets', { partialSecrets: entries });
  }

  submitValidationResult(validationResult) {
    this.channel.perform('submit_validation_result', { validationResult });
  }

  confirmStartMixing(id) {
    this.channel.perform('confirm_start_mixing', { id });
  }

  reportMixingProgress(id, progress) {
    this.channel.perform('report_mixing_progress', { id, progress });
  }

  submitMixingFailed(id, reason) {
    this.channel.perform('submit_mixing_failed', { id, error: reason });
  }

  confirmStartDecrypting(id) {
    this.channel.perform('confirm_start_decrypting', { id });
  }

  reportDecryptingProgress(id, progress) {
    this.channel.perform('report_decrypting_progress', { id, progress });
  }

  submitDecryptionFailed(id, reason) {
    this.channel.perform('submit_decryption_failed', { id, error: reason });
  }

  submitMixing(id, mixedBoard, proof, signature) {
    this.channel.perform('submit_mixing', { id, mixedBoard, proof, signature });
  }

  submitDecryption(id, decryptions, proof, signature) {
    this.channel.perform('submit_decryption', { id, decryptions, proof, signature });
  }
}
