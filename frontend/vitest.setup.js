// Every component a test mounts is unmounted when the test ends, so that no interval or timer
// of a card left mounted fires after the file's DOM is gone (a re-render there throws in
// another file's time).
import { afterEach } from 'vitest';

if (typeof document !== 'undefined') {
  const { config } = await import('@vue/test-utils');
  const mounted = new Set();
  config.plugins.VueWrapper.install((wrapper) => {
    // Only the root wrapper of a mount holds its app; found children do not.
    if (wrapper.__app) mounted.add(wrapper);
    return {};
  });
  afterEach(() => {
    for (const wrapper of mounted) if (wrapper.exists()) wrapper.unmount();
    mounted.clear();
  });
}
