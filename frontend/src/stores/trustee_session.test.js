// @vitest-environment jsdom
import { nextTick, ref, watch } from 'vue';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { createTrusteeSessions } from './trustee_session.js';

const WRITE = 'plugin:fs|write_text_file';
const OWN_PATH = '/keys/own.trustee-key';
const NEXT_PATH = '/keys/next.trustee-key';
const DISK_FULL = 'No space left on device';

let native;
let landed;

beforeEach(() => {
  landed = [];
  native = installNativeStub({ [WRITE]: ({ path, contents }) => { landed.push({ path, share: JSON.parse(contents).share }); } });
});

afterEach(() => native.uninstall());

// A trustee's state as the user store holds it, reduced to a path and one ceremony value, and
// mirrored into its file by a watcher as the store does.
function trusteeFixture() {
  const path = ref(OWN_PATH);
  const share = ref(null);
  const unwritable = ref(null);
  const reported = [];
  const text = () => JSON.stringify({ share: share.value });
  const keyFileText = () => (unwritable.value ? null : text());
  const sessions = createTrusteeSessions({
    keyFilePath: () => path.value,
    keyFileText,
    keyFileMark: keyFileText,
    serializeKeyFile: () => {
      if (unwritable.value) throw unwritable.value;
      return text();
    },
    ceremonyState: () => ({ share: share.value }),
    restoreCeremonyState: (state) => {
      share.value = state.share;
    },
    reportWriteFailure: (error) => reported.push(error),
  });
  watch(keyFileText, () => sessions.current.writeIfNew());
  // The next trustee, as a reset and a reconnection make it.
  const nextTrustee = (nextPath = NEXT_PATH, nextShare = 'next') => {
    sessions.begin();
    path.value = nextPath;
    share.value = nextShare;
  };
  return { sessions, path, share, unwritable, reported, nextTrustee };
}

// Writes that reach the native side and end only when the test says.
function holdWrites(paths = [OWN_PATH, NEXT_PATH]) {
  const held = [];
  native.handle(WRITE, ({ path, contents }) => {
    if (!paths.includes(path)) return landed.push({ path, share: JSON.parse(contents).share });
    return new Promise((resolve, reject) => {
      held.push({
        land: () => resolve(landed.push({ path, share: JSON.parse(contents).share })),
        fail: () => reject(DISK_FULL),
      });
    });
  });
  return held;
}

const failingWrites = () => native.handle(WRITE, () => {
  throw DISK_FULL;
});

describe('trustee session: writing the key file', () => {
  it('writes the texts in turn, the latest last even when an earlier write is slower, and flush waits for it', async () => {
    const { sessions, share } = trusteeFixture();
    const held = holdWrites();
    share.value = 'first';
    await nextTick();
    share.value = 'second';
    await nextTick();
    let flushed = false;
    const flush = sessions.current.flush().then(() => { flushed = true; });
    await vi.waitFor(() => expect(held).toHaveLength(1));

    held[0].land();
    await vi.waitFor(() => expect(held).toHaveLength(2));
    expect(flushed).toBe(false);
    held[1].land();
    await flush;
    expect(landed).toEqual([{ path: OWN_PATH, share: 'first' }, { path: OWN_PATH, share: 'second' }]);
  });

  it.each([
    ['a failed write', (fixture) => { failingWrites(); fixture.share.value = 'lost'; }, DISK_FULL],
    ['a state the file cannot hold', (fixture) => { fixture.unwritable.value = 'too large'; }, 'too large'],
  ])('reports %s, flush rejects with it, and the next change writes again', async (_, spoil, failure) => {
    const fixture = trusteeFixture();
    spoil(fixture);
    await expect(fixture.sessions.current.flush()).rejects.toBe(failure);
    expect(fixture.reported).toEqual([failure]);

    native.handle(WRITE, ({ path, contents }) => { landed.push({ path, share: JSON.parse(contents).share }); });
    fixture.unwritable.value = null;
    fixture.share.value = 'kept';
    await fixture.sessions.current.flush();
    expect(landed).toEqual([{ path: OWN_PATH, share: 'kept' }]);
  });

  it('writes nothing and waits for nothing without a path', async () => {
    const { sessions, path, share } = trusteeFixture();
    path.value = '';
    share.value = 'unsaved';
    await sessions.current.flush();
    await sessions.current.write();
    expect(native.callsOf(WRITE)).toEqual([]);
  });

  it('a write of an ended session held back for its file holds back only the next writes to that same file', async () => {
    const { sessions, share, nextTrustee } = trusteeFixture();
    const held = holdWrites([OWN_PATH]);
    share.value = 'own';
    await vi.waitFor(() => expect(held).toHaveLength(1));

    nextTrustee(NEXT_PATH);
    await sessions.current.flush();
    expect(landed).toEqual([{ path: NEXT_PATH, share: 'next' }]);

    nextTrustee(OWN_PATH, 'third');
    const flush = sessions.current.flush();
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(held).toHaveLength(1);
    held[0].land();
    await vi.waitFor(() => expect(held).toHaveLength(2));
    held[1].land();
    await flush;
    expect(landed.filter((write) => write.path === OWN_PATH).map((write) => write.share)).toEqual(['own', 'third']);
  });
});

describe('trustee session: ceremony changes', () => {
  it('runs changes one after another, each with what it gave, the mark of the text it left and whether the file took it', async () => {
    const { sessions, share } = trusteeFixture();
    const held = holdWrites();
    const order = [];
    const first = sessions.current.applyChange(async () => {
      order.push('first');
      share.value = 'first';
      return 1;
    });
    const second = sessions.current.applyChange(() => {
      order.push(`second after ${share.value}`);
      share.value = 'second';
      return 2;
    });
    const settled = sessions.current.changesSettled().then(() => order.push('settled'));
    await vi.waitFor(() => expect(held).toHaveLength(1));
    expect(order).toEqual(['first']);

    held[0].land();
    await vi.waitFor(() => expect(held).toHaveLength(2));
    held[1].land();
    await settled;
    const changes = await Promise.all([first, second]);
    expect(changes.map(({ result, mark }) => [result, JSON.parse(mark).share])).toEqual([[1, 'first'], [2, 'second']]);
    expect(await Promise.all(changes.map((change) => change.saved))).toEqual([true, true]);
    expect(order).toEqual(['first', 'second after first', 'settled']);
  });

  it('undoes a change the file did not take, and puts the text before back into the file', async () => {
    const { sessions, share, reported } = trusteeFixture();
    share.value = 'before';
    await sessions.current.flush();
    const held = holdWrites();

    const { saved } = await sessions.current.applyChange(() => { share.value = 'changed'; });
    await vi.waitFor(() => expect(held).toHaveLength(1));
    held[0].fail();
    await vi.waitFor(() => expect(held).toHaveLength(2));
    held[1].land();

    expect(await saved).toBe(false);
    expect(share.value).toBe('before');
    await sessions.current.flush();
    expect(landed.map((write) => write.share)).toEqual(['before', 'before']);
    expect(reported).toEqual([DISK_FULL]);
  });

  it('a change whose session ends while it computes gives nothing, writes nothing, and is told to stop', async () => {
    const { sessions, share, nextTrustee } = trusteeFixture();
    const session = sessions.current;
    let resume;
    const change = session.applyChange(async () => {
      await new Promise((resolve) => { resume = resolve; });
      if (session.signal.aborted) throw session.signal.reason;
      share.value = 'own';
    });
    await vi.waitFor(() => expect(resume).toBeDefined());
    nextTrustee();
    expect(session.signal.aborted).toBe(true);
    resume();

    const { result, saved, text } = await change;
    expect([result, await saved, text]).toEqual([undefined, false, undefined]);
    expect((await session.applyChange(() => 'late')).result).toBeUndefined();
    await sessions.current.flush();
    expect(landed).toEqual([{ path: NEXT_PATH, share: 'next' }]);
  });

  it.each([
    ['another file', NEXT_PATH, ['before', 'before']],
    ['the same file', OWN_PATH, ['before', 'next']],
  ])('the undo of a session that has ended puts its own file right, unless the next trustee writes to %s', async (_, nextPath, ownFile) => {
    const { sessions, share, nextTrustee } = trusteeFixture();
    share.value = 'before';
    await sessions.current.flush();
    const held = holdWrites([OWN_PATH]);

    const { saved } = await sessions.current.applyChange(() => { share.value = 'changed'; });
    await vi.waitFor(() => expect(held).toHaveLength(1));
    nextTrustee(nextPath);
    await nextTick();
    native.handle(WRITE, ({ path, contents }) => { landed.push({ path, share: JSON.parse(contents).share }); });
    held[0].fail();

    expect(await saved).toBe(false);
    await sessions.current.flush();
    await native.settle();
    expect(landed.filter((write) => write.path === OWN_PATH).map((write) => write.share)).toEqual(ownFile);
    expect(share.value).toBe('next');
  });
});
