import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { logDebug, logError, logInfo, logWarn } from './log.js';

describe('logging', () => {
  let native;
  beforeEach(() => {
    native = installNativeStub();
  });
  afterEach(() => {
    native.uninstall();
    vi.restoreAllMocks();
  });

  it.each([
    [logDebug, 2],
    [logInfo, 3],
    [logWarn, 4],
    [logError, 5],
  ])('%o sends level %i with the message unchanged and the caller as its location', async (logFunction, level) => {
    const message = "  Unsupported locale 'zh' ignored\n{\"a\":1}";
    const line = Number(new Error().stack.split('\n')[1].match(/:(\d+):\d+\)?$/)[1]) + 1;
    await expect(logFunction(message)).resolves.toBeUndefined();
    const [record] = native.callsOf('plugin:log|log');
    expect(record).toEqual({ level, message, location: expect.any(String) });
    expect(record.location).toMatch(new RegExp(`/src/services/log\\.test\\.js:${line}:\\d+$`));
  });

  it('writes a failing log call to the console only, and resolves', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    native.handle('plugin:log|log', () => {
      throw 'Command plugin:log|log not allowed by ACL';
    });
    await expect(logError('lost')).resolves.toBeUndefined();
    native.uninstall();
    await expect(logInfo('no native side')).resolves.toBeUndefined();
    expect(consoleError).toHaveBeenCalledTimes(2);
    expect(consoleError.mock.calls[0]).toContain('Command plugin:log|log not allowed by ACL');
  });
});

describe('the caller location', () => {
  const ownFrames = {
    WebKit: 'locationOfCaller@korvel://localhost/assets/index-a1.js:1:100\nlogInfo@korvel://localhost/assets/index-a1.js:1:200\n',
    V8: 'Error\n    at locationOfCaller (http://localhost:5173/src/services/log.js?t=1:14:3)\n    at logInfo (http://localhost:5173/src/services/log.js?t=1:40:3)\n',
  };
  it.each([
    ['WebKit', 'a function', 'setUp@korvel://localhost/assets/index-a1.js:9:42', 'setUp@korvel://localhost/assets/index-a1.js:9:42'],
    ['WebKit', 'no function name', '@korvel://localhost/assets/index-a1.js:9:42', 'korvel://localhost/assets/index-a1.js:9:42'],
    ['WebKit', 'module code', 'module code@korvel://localhost/assets/index-a1.js:9:42', 'korvel://localhost/assets/index-a1.js:9:42'],
    ['V8', 'a function', '    at setUp (http://localhost:5173/src/App.vue?t=12:9:42)', 'setUp@http://localhost:5173/src/App.vue:9:42'],
    ['V8', 'a method', '    at Proxy.reportError (http://localhost:5173/src/stores/error.js:9:42)', 'Proxy.reportError@http://localhost:5173/src/stores/error.js:9:42'],
    ['V8', 'no function name', '    at http://localhost:5173/src/App.vue?t=12:9:42', 'http://localhost:5173/src/App.vue:9:42'],
  ])('%s, %s', async (engine, _, callerFrame, location) => {
    const { locationOfCaller } = await import('./log.js');
    expect(locationOfCaller(`${ownFrames[engine]}${callerFrame}\n`)).toBe(location);
  });
});
