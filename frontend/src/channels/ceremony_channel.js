// The ceremony channel: the orchestrator's state, which the election store mirrors. Only the
// trustee's own orchestrator's channel is subscribed.
import { ChannelSubscription } from './channel_subscription.js';

export class CeremonyChannel {
  constructor(authority, cableToken, orchestratorId, handlers) {
    // Written as JSON as it stands: without an id the identifier carries only "channel".
    const identifier = { channel: 'CeremonyChannel', orchestrator_id: orchestratorId };
    this.channel = new ChannelSubscription(authority, cableToken, identifier, handlers);
    this.subscription = this.channel.subscription;
  }

  get connected() {
    return this.channel.connected;
  }

  unsubscribe() {
    this.channel.unsubscribe();
  }

  fetchStatus() {
    this.channel.perform('status', {});
  }
}
