// For tests: loads every view the routes name and keeps it in its route, as the router does
// after the first navigation to it, so that a navigation in a test never waits for a module
// to load (each load asks the test runner's main process, slow on a busy machine).
import { router } from '../index.js';

export async function preloadViews() {
  const pending = [];
  for (const route of router.getRoutes()) {
    for (const [name, component] of Object.entries(route.components ?? {})) {
      if (typeof component !== 'function') continue;
      pending.push(Promise.resolve(component()).then((loaded) => {
        route.mods[name] = loaded;
        route.components[name] = loaded.default ?? loaded;
      }));
    }
  }
  await Promise.all(pending);
}
