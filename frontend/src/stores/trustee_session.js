// The trustee session: the life of one trustee in the user store, from one reset of the store to
// the next. A session writes the trustee's key file, keeps the order of those writes, applies the
// ceremony's changes one after another and undoes one the file did not take, and ends the
// computations it started. Once it has ended, what it still has under way stops by itself: it
// never touches the next trustee's store, file or channel, nor waits for them or makes them wait.
import { nextTick } from 'vue';
import { writeTextFile } from '../bridge/plugins.js';

const settledQuietly = (promise) => promise.catch(() => {});

// The change of a session that has ended: it gave nothing, and the file took nothing of it.
const endedChange = () => ({ result: undefined, saved: Promise.resolve(false), mark: null });

// Writes to one file go out one after another, so a later text never lands before an earlier
// one, also when an earlier session made it; writes to another file never wait for them.
class KeyFileWrites {
  #latest = new Map();

  inTurn(path, text) {
    const previous = settledQuietly(this.#latest.get(path) ?? Promise.resolve());
    const write = previous.then(() => writeTextFile(path, text));
    this.#latest.set(path, write);
    return write;
  }

  isLatest(path, write) {
    return this.#latest.get(path) === write;
  }
}

class TrusteeSession {
  #trustee;
  #writes;
  #computations = new AbortController();
  // Settles with the session's latest write; `#latestText` is the text it carries and `#path`
  // the file it went to. While it has failed, the file lags behind.
  #lastWrite = Promise.resolve();
  #latestText;
  #path = '';
  #fileBehind = false;
  // The ceremony change whose write has not settled yet.
  #unsavedChange = null;

  constructor(trustee, writes) {
    this.#trustee = trustee;
    this.#writes = writes;
  }

  // Aborted when the session ends: the computations it started stop at their next turn.
  get signal() {
    return this.#computations.signal;
  }

  get ended() {
    return this.#computations.signal.aborted;
  }

  end() {
    this.#latestText = undefined;
    this.#computations.abort();
  }

  // Writes the trustee's key-file text now to its path, if it has one. Resolves once the write
  // has settled; a failure is reported (unless `reportFailure` is false) and not passed on.
  write({ reportFailure = true } = {}) {
    const path = this.#trustee.keyFilePath();
    if (this.ended || path === '') return settledQuietly(this.#lastWrite);
    let write;
    try {
      // The text is made once per change: for a list at the bound that takes a fifth of a second.
      // Should the state be one the file cannot hold, the serialiser says why.
      const text = this.#trustee.keyFileText() ?? this.#trustee.serializeKeyFile();
      this.#latestText = text;
      this.#path = path;
      write = this.#writes.inTurn(path, text);
    } catch (error) {
      write = settledQuietly(this.#lastWrite).then(() => {
        throw error;
      });
    }
    this.#lastWrite = write;
    this.#fileBehind = false;
    return write.catch((error) => {
      if (write === this.#lastWrite) this.#fileBehind = true;
      return reportFailure ? this.#trustee.reportWriteFailure(error) : undefined;
    });
  }

  // A text already on its way to the file is not sent again.
  writeIfNew(options) {
    if (this.#trustee.keyFileText() !== this.#latestText) this.write(options);
  }

  // Resolves once the file holds the session's text as it is then, also when it changed while an
  // earlier write was on its way; rejects when one of these writes failed. Without a key file
  // there is nothing to wait for.
  async flush() {
    await nextTick();
    if (!this.ended && this.#trustee.keyFilePath() === '') return settledQuietly(this.#lastWrite);
    let awaited;
    let result;
    do {
      awaited = this.#lastWrite;
      result = await awaited;
      await nextTick();
    } while (awaited !== this.#lastWrite);
    return result;
  }

  // Runs `change` (a ceremony step's computation, which may return a promise) on the trustee's
  // state and writes what it changed. Resolves with what `change` gave, `mark`, the mark of the
  // key file it left (which holds none of the file's keys, so that a step can keep it through
  // its pause), and `saved`, the promise of whether the file took it; a change the file did not
  // take is undone, so that the message, when the orchestrator sends it again, runs afresh.
  // Changes wait for the one before to be saved or undone, so that none builds on values the
  // file may lose. A change of a session that has ended runs no further, and its `saved` gives
  // false.
  async applyChange(change) {
    while (this.#unsavedChange) await this.#unsavedChange;
    if (this.ended) return endedChange();
    const applied = this.#changeAndSave(change);
    const turn = applied.then(({ saved }) => saved, () => {});
    this.#unsavedChange = turn;
    turn.then(() => {
      if (this.#unsavedChange === turn) this.#unsavedChange = null;
    });
    return applied;
  }

  // Resolves once no ceremony change of the session is computing or waiting for its write: a
  // change that waited behind another computes across turns of the page, and an answer read
  // before it ends would miss what it changes.
  async changesSettled() {
    while (this.#unsavedChange) await this.#unsavedChange;
  }

  async #changeAndSave(change) {
    const before = this.#trustee.ceremonyState();
    const textBefore = this.#trustee.keyFileText();
    let result;
    try {
      result = await change();
    } catch (error) {
      if (!this.ended) throw error;
      return endedChange();
    }
    if (this.ended) return endedChange();
    const mark = this.#trustee.keyFileMark();
    const saved = this.#rewriteIfBehind().then(() => this.flush()).then(() => true, () => {
      this.#undo(before, textBefore);
      return false;
    });
    return { result, saved, mark };
  }

  // A step may leave the text as it was, and so start no write of its own, while the file lags
  // behind a write that failed before. Once changes made just before have started theirs, the
  // file is written again if it still lags behind.
  async #rewriteIfBehind() {
    await nextTick();
    if (!this.ended && this.#fileBehind) this.write();
  }

  // A failed write leaves the file as it was, which is what the trustee's state then holds again.
  // Should the write have broken the file, this one puts it right; a failure of it was reported
  // already with the write it follows. The store of a session that has ended belongs to the next
  // trustee: only the ended session's own file is put right, unless a later write to it follows.
  #undo(before, textBefore) {
    if (this.ended) {
      if (textBefore !== null && this.#path && this.#writes.isLatest(this.#path, this.#lastWrite)) {
        settledQuietly(this.#writes.inTurn(this.#path, textBefore));
      }
      return;
    }
    this.#trustee.restoreCeremonyState(before);
    this.writeIfNew({ reportFailure: false });
  }
}

// The sessions of one user store, one after another; the first begins at once. `trustee` is how
// a session reads and puts back the trustee's state in the store:
// - keyFilePath(): the key file's path, the empty text for none;
// - keyFileText(): the key-file text, or null while the state is one the file cannot hold;
// - keyFileMark(): what tells that text from another without holding its keys;
// - serializeKeyFile(): the text, or throws why the file cannot hold the state;
// - ceremonyState() and restoreCeremonyState(state): what the ceremony's changes change;
// - reportWriteFailure(error): shows a failed write to the trustee.
export function createTrusteeSessions(trustee) {
  const writes = new KeyFileWrites();
  let current = new TrusteeSession(trustee, writes);
  return {
    get current() {
      return current;
    },
    // Ends the session now and begins the next one.
    begin() {
      current.end();
      current = new TrusteeSession(trustee, writes);
      return current;
    },
  };
}
