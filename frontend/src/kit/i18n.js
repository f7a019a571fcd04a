// The kit's texts. Components look them up in the catalogue instance that the plug-in
// provides under "i18n": the application's own, or the kit's default instance below.
import { computed, inject, unref, watchEffect } from 'vue';
import { createI18n } from 'vue-i18n';
import { messages as applicationMessages } from '../locales/index.js';

export const I18N_KEY = 'i18n';

// The kit's own catalogues: the "js.components" part of each language's catalogue.
function kitMessages() {
  const kit = {};
  for (const [code, catalogue] of Object.entries(applicationMessages)) {
    kit[code] = { js: { components: catalogue?.js?.components ?? {} } };
  }
  return kit;
}

export const defaultKitI18n = createI18n({
  legacy: false,
  locale: 'en',
  fallbackLocale: 'en',
  warnHtmlMessage: false,
  messages: kitMessages(),
});

// t() and the current locale for a kit component. A `locale` prop only ever switches the kit's
// default instance, never the application's.
export function useKitI18n(props = {}) {
  const i18n = inject(I18N_KEY, defaultKitI18n);
  if (i18n === defaultKitI18n) {
    watchEffect(() => {
      if (props.locale) defaultKitI18n.global.locale.value = props.locale;
    });
  }
  const locale = computed(() => unref(i18n.global.locale));
  const t = (key, named) => (named === undefined ? i18n.global.t(key) : i18n.global.t(key, named));
  return { t, locale };
}
