(function () {
  window.__fixtureShellScript = true;
})();
