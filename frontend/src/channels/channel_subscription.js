// What both channels do alike: subscribe on the shared consumer, keep the connection alert and
// check the connection once, a second after the channel was made.
import { useErrorStore } from '../stores/error.js';
import { i18n } from '../services/locale.js';
import { getConsumerFor, isConsumerOpen } from './consumers.js';

const CONNECTION_CHECK_MS = 1000;

function showConnectionLost(errorStore) {
  errorStore.pushConnectionError(i18n.global.t('connection_lost'));
}

export class ChannelSubscription {
  #checkTimer = null;
  #ended = false;

  // identifier: the subscription's parameters; handlers: {received, connected, disconnected,
  // rejected}, all but received optional.
  constructor(authority, cableToken, identifier, handlers) {
    const errorStore = useErrorStore();
    const consumer = getConsumerFor(authority, cableToken);
    const refuse = () => {
      this.#end();
      handlers.rejected?.();
    };
    this.authority = authority;
    this.cableToken = cableToken;
    this.subscription = consumer.subscriptions.create(identifier, {
      received: (message) => handlers.received(message),
      connected: () => {
        errorStore.removeConnectionErrors();
        handlers.connected?.();
      },
      disconnected: ({ willAttemptReconnect } = {}) => {
        // A connection the orchestrator closed for good (a refused channel token) will not come
        // back: that is a refusal, not an outage to wait out.
        if (willAttemptReconnect === false) {
          errorStore.removeConnectionErrors();
          refuse();
          return;
        }
        showConnectionLost(errorStore);
        handlers.disconnected?.();
      },
      rejected: refuse,
    });
    this.#checkTimer = setTimeout(() => {
      this.#checkTimer = null;
      if (!this.#ended && !isConsumerOpen(consumer)) showConnectionLost(errorStore);
    }, CONNECTION_CHECK_MS);
  }

  // Whether the channel's WebSocket is open at this moment.
  get connected() {
    return isConsumerOpen(this.subscription.consumer);
  }

  perform(action, payload) {
    this.subscription.perform(action, payload);
  }

  unsubscribe() {
    this.#end();
    this.subscription.unsubscribe();
  }

  #end() {
    this.#ended = true;
    clearTimeout(this.#checkTimer);
    this.#checkTimer = null;
  }
}
