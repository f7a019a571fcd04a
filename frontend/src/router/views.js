// The views live in the view folders (views/frame, views/threshold, views/results); the route
// table names them by component name only and loads each on first use.
const viewModules = import.meta.glob('../views/**/View*.vue');

// A route whose view has not been written yet renders nothing instead of failing the
// navigation, so the flows and stores work (and are testable) without the views.
const EmptyView = Object.freeze({ name: 'EmptyView', render: () => null });

export function lazyView(componentName) {
  const modulePath = Object.keys(viewModules).find((path) => path.endsWith(`/${componentName}.vue`));
  if (!modulePath) return async () => ({ ...EmptyView, name: componentName });
  return viewModules[modulePath];
}
