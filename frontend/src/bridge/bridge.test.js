// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// A stand-in for the window's script message handler: records what the page posts and lets
// the test answer through the page's receiver, as the native side does.
function installNativeStub() {
  const posted = [];
  window.webkit = {
    messageHandlers: {
      korvel: {
        postMessage: (text) => {
          expect(typeof text).toBe('string');
          posted.push(JSON.parse(text));
        },
      },
    },
  };
  const send = (...messages) => window.__korvelBridge.receive(messages);
  return { posted, send };
}

async function loadBridge() {
  vi.resetModules();
  return import('./index.js');
}

describe('bridge', () => {
  let native;
  beforeEach(() => {
    native = installNativeStub();
  });
  afterEach(() => {
    delete window.webkit;
  });

  it('posts each call with its own id and resolves it with its answer', async () => {
    const { invoke } = await loadBridge();
    const first = invoke('dump_state', { stateData: '{}' });
    const second = invoke('zip_logs');
    expect(native.posted).toEqual([
      { id: native.posted[0].id, cmd: 'dump_state', args: { stateData: '{}' } },
      { id: native.posted[1].id, cmd: 'zip_logs', args: {} },
    ]);
    expect(native.posted[0].id).not.toBe(native.posted[1].id);
    native.send({ kind: 'reply', id: native.posted[1].id, ok: true, value: '/logs/logs.zip' });
    native.send({ kind: 'reply', id: native.posted[0].id, ok: true, value: 'State dumped to: /logs/store-state.log' });
    await expect(second).resolves.toBe('/logs/logs.zip');
    await expect(first).resolves.toBe('State dumped to: /logs/store-state.log');
  });

  it('rejects with the value the native side rejected with, object or text', async () => {
    const { invoke } = await loadBridge();
    const failed = invoke('mix', {});
    const refused = invoke('plugin:fs|remove', {});
    const error = { code: 'fetch_board.bad_status', details: 'HTTP status client error (404 Not Found)' };
    native.send(
      { kind: 'reply', id: native.posted[0].id, ok: false, value: error },
      { kind: 'reply', id: native.posted[1].id, ok: false, value: 'Command plugin:fs|remove not allowed by ACL' },
    );
    await expect(failed).rejects.toEqual(error);
    await expect(refused).rejects.toBe('Command plugin:fs|remove not allowed by ACL');
  });

  it('rejects with an Error when there is no native side', async () => {
    delete window.webkit;
    const { invoke } = await loadBridge();
    await expect(invoke('zip_logs')).rejects.toThrow(Error);
  });

  it('ignores answers to unknown or already answered calls', async () => {
    const { invoke } = await loadBridge();
    const call = invoke('zip_logs');
    const { id } = native.posted[0];
    native.send({ kind: 'reply', id: id + 100, ok: true, value: 'other' });
    native.send({ kind: 'reply', id, ok: true, value: 'first' }, { kind: 'reply', id, ok: false, value: 'second' });
    await expect(call).resolves.toBe('first');
  });

  it('delivers events to their listeners after the answer they follow, until unlisten', async () => {
    const { invoke, listen } = await loadBridge();
    const seen = [];
    const listening = listen('progress_update', (event) => seen.push(['event', event.payload.position]));
    expect(native.posted[0]).toMatchObject({ cmd: 'plugin:event|listen', args: { event: 'progress_update' } });
    native.send({ kind: 'reply', id: native.posted[0].id, ok: true, value: 7 });
    const stop = await listening;

    const mix = invoke('mix', {}).then((value) => seen.push(['answer', value]));
    native.send(
      { kind: 'event', event: 'progress_update', payload: { position: 1 } },
      { kind: 'reply', id: native.posted[1].id, ok: true, value: null },
      { kind: 'event', event: 'other_event', payload: { position: 99 } },
    );
    await mix;
    native.send({ kind: 'event', event: 'progress_update', payload: { position: 2 } });
    expect(seen).toEqual([
      ['event', 1],
      ['answer', null],
      ['event', 2],
    ]);

    const stopping = stop();
    expect(native.posted[2]).toMatchObject({ cmd: 'plugin:event|unlisten', args: { event: 'progress_update', eventId: 7 } });
    native.send({ kind: 'event', event: 'progress_update', payload: { position: 3 } });
    native.send({ kind: 'reply', id: native.posted[2].id, ok: true, value: null });
    await stopping;
    expect(seen).toHaveLength(3);
  });
});

describe('plug-in commands', () => {
  let native;
  beforeEach(() => {
    native = installNativeStub();
  });
  afterEach(() => {
    delete window.webkit;
  });

  it('send the arguments the native side reads', async () => {
    await loadBridge();
    const plugins = await import('./plugins.js');
    plugins.writeTextFile('/home/t/key.trustee-key', '{"a":1}');
    plugins.copyFile('/logs/logs.zip', '/home/t/logs.zip');
    plugins.desktopDir();
    plugins.revealItemInDir('/home/t/key.trustee-key');
    plugins.exit(1);
    plugins.getVersion();
    plugins.locale();
    plugins.saveDialog({ defaultPath: 'logs.zip', filters: [{ name: 'Zip Archive', extensions: ['zip'] }] });
    plugins.log(plugins.LogLevel.Info, 'State dumped successfully', 'diagnostics.js:12:3');
    expect(native.posted.map(({ cmd, args }) => [cmd, args])).toEqual([
      ['plugin:fs|write_text_file', { path: '/home/t/key.trustee-key', contents: '{"a":1}', options: {} }],
      ['plugin:fs|copy_file', { fromPath: '/logs/logs.zip', toPath: '/home/t/logs.zip', options: {} }],
      ['plugin:path|resolve_directory', { directory: 18 }],
      ['plugin:opener|reveal_item_in_dir', { paths: ['/home/t/key.trustee-key'] }],
      ['plugin:process|exit', { code: 1 }],
      ['plugin:app|version', {}],
      ['plugin:os|locale', {}],
      ['plugin:dialog|save', { options: { defaultPath: 'logs.zip', filters: [{ name: 'Zip Archive', extensions: ['zip'] }] } }],
      ['plugin:log|log', { level: 3, message: 'State dumped successfully', location: 'diagnostics.js:12:3' }],
    ]);
  });
});

describe('listen', () => {
  it('receives an event sent in the same batch as the answer to listen', async () => {
    const { installNativeStub } = await import('./testing/native_stub.js');
    const { listen } = await loadBridge();
    const native = installNativeStub({
      'plugin:event|listen': (args, call) => {
        call.emit('progress_update', { position: 1 });
        return 4;
      },
    });
    try {
      const seen = [];
      const stop = await listen('progress_update', (event) => seen.push([event.id, event.payload.position]));
      native.emit('progress_update', { position: 2 });
      expect(seen).toEqual([
        [4, 1],
        [4, 2],
      ]);
      await stop();
      native.emit('progress_update', { position: 3 });
      expect(seen).toHaveLength(2);
      expect(native.callsOf('plugin:event|unlisten')).toEqual([{ event: 'progress_update', eventId: 4 }]);
    } finally {
      native.uninstall();
    }
  });
});
