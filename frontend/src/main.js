// Start-up: the application with its catalogues, router, stores and component kit, the error
// hooks (so that nothing uncaught goes unreported from here on), then the mount.
import { createPinia } from 'pinia';
import { createApp } from 'vue';
import './styles/index.scss';
import App from './App.vue';
import { installErrorHooks } from './errors/index.js';
import KXPlugin from './kit/index.js';
import { router } from './router/index.js';
import { i18n } from './services/locale.js';
import { useErrorStore } from './stores/error.js';

function start() {
  const app = createApp(App);
  const pinia = createPinia();
  app.use(i18n);
  app.use(router);
  app.use(pinia);
  app.use(KXPlugin, i18n);
  // The first store: the hooks need it before anything else can fail.
  installErrorHooks(app, useErrorStore(pinia));
  app.mount('#app');
}

start();
