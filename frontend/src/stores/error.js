// The alerts shown to the trustee and the one way to report an error: it is logged, and shown
// with the catalogue text of its code unless the caller shows it in its own way.
import { defineStore } from 'pinia';
import { DisplayedError, errorText, fallbackErrorText } from '../errors/index.js';
import { logError } from '../services/log.js';
import { i18n } from '../services/locale.js';

const CONNECTION = 'connection';
const GENERAL_ERROR = 'general_error';

const initialState = () => ({ errors: [], nextId: 1 });

const snapshotOf = (alert) => alert && { ...alert, timestamp: alert.timestamp.toISOString() };

function codeOf(error) {
  return error instanceof DisplayedError && typeof error.code === 'string' && error.code !== ''
    ? error.code
    : GENERAL_ERROR;
}

export const useErrorStore = defineStore('error', {
  state: initialState,

  getters: {
    hasErrors: (state) => state.errors.length > 0,
    latestError: (state) => state.errors.at(-1) ?? null,
  },

  actions: {
    // Never throws, so a failing report cannot come back through the global hooks. The alert
    // is added before the log call, so a slow or failing log never hides it.
    async reportError(scope, error, options = {}) {
      try {
        console.error(error);
        let text;
        try {
          text = errorText(error);
        } catch {
          text = fallbackErrorText(error);
        }
        if (!options?.hideToast) this.pushFrontendError(codeOf(error), scope);
        await logError(text);
      } catch (failure) {
        console.error(new Error('reportError failed, this is here to prevent an infinite error loop', { cause: failure }));
      }
    },

    pushFrontendError(code, source) {
      const { t } = i18n.global;
      this.pushError(t(`error_messages.${code}`), t(`error_messages.source.${source}`), 'application');
    },

    pushError(message, source, type = 'unknown') {
      this.errors.push({ id: this.nextId, message, source, timestamp: new Date(), type });
      this.nextId += 1;
    },

    // One connection alert at most, however often the connection is lost.
    pushConnectionError(message) {
      if (this.errors.some((alert) => alert.type === CONNECTION)) return;
      this.pushError(message, i18n.global.t('connection_issue'), CONNECTION);
    },

    removeConnectionErrors() {
      this.errors = this.errors.filter((alert) => alert.type !== CONNECTION);
    },

    dismissError(id) {
      this.errors = this.errors.filter((alert) => alert.id !== id);
    },

    clearErrors() {
      this.errors = [];
    },

    resetStore() {
      Object.assign(this, initialState());
    },

    generateSnapshot() {
      return {
        errors: this.errors.map(snapshotOf),
        hasErrors: this.hasErrors,
        latestError: snapshotOf(this.latestError),
      };
    },
  },
});
