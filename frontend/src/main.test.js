// @vitest-environment jsdom
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { installNativeStub } from './bridge/testing/native_stub.js';

describe('start-up', () => {
  let native;
  beforeAll(async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    document.body.innerHTML = '<div id="app" class="vh-100 vw-100"></div>';
    native = installNativeStub({ 'plugin:os|locale': () => 'de-CH' });
    await import('./main.js');
    // The start view is loaded lazily: wait for the first navigation, however slow the load.
    const { router } = await import('./router/index.js');
    await router.isReady();
    await native.settle();
  });
  afterAll(() => {
    native.uninstall();
    vi.restoreAllMocks();
  });

  it('mounts the root view and takes the system language', async () => {
    const { i18n } = await import('./services/locale.js');
    await vi.waitFor(() => expect(document.querySelector('#app > main .ViewRoot')).not.toBeNull());
    await native.settle();
    expect(document.querySelector('.ViewRoot h1').textContent).toBe(i18n.global.t('app.header_line_1'));
    expect(document.querySelector('#app > main.h-100.d-flex.flex-column')).not.toBeNull();
    expect(document.querySelector('#app > #fullscreenToast')).not.toBeNull();
    expect(native.callsOf('plugin:os|locale')).toEqual([{}]);
    expect(i18n.global.locale.value).toBe('de');
  });

  it('reports an uncaught window error in an alert', async () => {
    const { useErrorStore } = await import('./stores/error.js');
    window.dispatchEvent(Object.assign(new Event('error'), { error: new Error('uncaught'), message: 'uncaught' }));
    await native.settle();
    expect(native.callsOf('plugin:log|log').map(({ level, message }) => [level, message])).toEqual([[5, 'Error: uncaught']]);
    expect(useErrorStore().errors).toHaveLength(1);
  });
});
