// Injected into every page of the probe at document start: records policy violations and
// script errors, and reports how the application's own front end came up.
(() => {
  const violations = [];
  const errors = [];
  window.__probeViolations = violations;
  document.addEventListener('securitypolicyviolation', (event) => {
    violations.push({ directive: event.violatedDirective, blocked: event.blockedURI, sample: event.sample });
  });
  window.addEventListener('error', (event) => errors.push(String(event.message)));
  window.addEventListener('unhandledrejection', (event) => errors.push(String(event.reason)));
  if (location.pathname !== '/index.html') return;
  window.addEventListener('load', () => {
    setTimeout(() => {
      const app = document.getElementById('app');
      const report = {
        stage: 'frontend',
        href: location.href,
        title: document.title,
        mounted: Boolean(app) && app.childElementCount > 0,
        scripts: [...document.scripts].map((script) => script.src),
        // A stylesheet served with the wrong type loads but applies nothing.
        styleRules: [...document.styleSheets].reduce((sum, sheet) => sum + sheet.cssRules.length, 0),
        violations,
        errors,
      };
      const call = { id: 1e9, cmd: 'window_probe_report', args: { report: JSON.stringify(report) } };
      window.webkit.messageHandlers.korvel.postMessage(JSON.stringify(call));
    }, 2000);
  });
})();
