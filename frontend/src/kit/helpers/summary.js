// What every result summary shares: its texts, the titles of its rows and its colour theme.
import { computed, watch } from 'vue';
import { useKitI18n } from '../i18n.js';
import { resolveTitle } from './resolve_title.js';

export const summaryProps = {
  theme: { type: String, default: 'light', validator: (value) => ['light', 'dark'].includes(value) },
  locale: { type: String, default: undefined },
};

export function useSummary(props, name) {
  const { t, locale } = useKitI18n(props);
  const text = (path, named) => t(`js.components.${name}.${path}`, named);
  const titleOf = (row, fields) =>
    resolveTitle(row, locale.value, t('js.components.KXOption.aria_labels.option'), fields);
  const themeClass = computed(() => `${name}--${props.theme}`);
  return { t, text, locale, titleOf, themeClass };
}

// Inconsistent result data is reported once per change of the data, not on every render (each
// report becomes an alert); the summary then shows nothing. Throwing from the watcher hands
// the error to the application's error handler.
export function useConsistencyCheck(problem) {
  const message = computed(problem);
  watch(
    message,
    (text) => {
      if (text) throw new Error(text);
    },
    { immediate: true },
  );
  return computed(() => !message.value);
}
