// Whether a scrolling list of the sidebar holds more below its visible end. A list cut at its
// foot fades out there, so that the cut reads as "scroll for more" rather than a broken line.
import { onBeforeUnmount, onMounted, ref } from 'vue';

export function useMoreBelow(listRef) {
  const moreBelow = ref(false);
  let resizes;
  let mutations;
  let list;

  const update = () => {
    moreBelow.value = list.scrollHeight - list.scrollTop - list.clientHeight > 1;
  };
  // Entries come and go and change their height (a new language, a measured step line).
  const observeEntries = () => {
    resizes.disconnect();
    resizes.observe(list);
    for (const entry of list.children) resizes.observe(entry);
  };

  onMounted(() => {
    list = listRef.value;
    if (!list || typeof ResizeObserver === 'undefined') return;
    resizes = new ResizeObserver(update);
    mutations = new MutationObserver(() => {
      observeEntries();
      update();
    });
    observeEntries();
    mutations.observe(list, { childList: true });
    list.addEventListener('scroll', update, { passive: true });
    update();
  });
  onBeforeUnmount(() => {
    resizes?.disconnect();
    mutations?.disconnect();
    list?.removeEventListener('scroll', update);
  });
  return moreBelow;
}
