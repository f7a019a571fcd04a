// The "progress_update" events of one task command, told apart by who sends them. The monitor
// looks at the worker's counter at once and then once a second and reports what changed: how
// many of its reports come depends on how long the worker runs, so a test allows none or
// several, and checks only what each says. The command's own events (the phase before the
// submission, "task_complete" after it) follow the command's road and come exactly as it goes.
import assert from 'node:assert/strict';

const PAYLOAD_KEYS = ['id', 'taskType', 'length', 'position', 'eta', 'message'];

// What the worker and the library write on the counter, in the order of the computation.
export const WORKER_MESSAGES = {
  mixing: ['', 'mix', 'mix/mixing', 'mix/proving'],
  decrypting: ['', 'partially_decrypt', 'partially_decrypt/decrypting', 'partially_decrypt/proving'],
};

// Returns the payloads of the monitor's reports and of the command's own events, having checked
// that every event belongs to the task, that the reports come first, and that they say what a
// monitor may: a worker message, a position within the length, only changes, never backwards.
export function splitProgressEvents(events, { id, taskType }) {
  const messages = WORKER_MESSAGES[taskType];
  assert.ok(messages, `a task type: ${taskType}`);
  for (const { event, payload } of events) {
    assert.equal(event, 'progress_update');
    assert.deepEqual(Object.keys(payload), PAYLOAD_KEYS);
    assert.equal(payload.id, id);
    assert.equal(payload.taskType, taskType);
  }
  const payloads = events.map((e) => e.payload);
  const firstOwn = payloads.findIndex((p) => !messages.includes(p.message));
  const monitor = firstOwn === -1 ? payloads : payloads.slice(0, firstOwn);
  const own = firstOwn === -1 ? [] : payloads.slice(firstOwn);
  assert.ok(own.every((p) => !messages.includes(p.message)),
    `no report of the worker after the command's own events: ${JSON.stringify(own)}`);

  monitor.forEach((p, i) => {
    assert.ok(p.position <= p.length, `never beyond the length: ${JSON.stringify(p)}`);
    if (i === 0) return;
    const last = monitor[i - 1];
    assert.ok(p.position !== last.position || p.message !== last.message, 'only changes are reported');
    assert.ok(p.position >= last.position, 'the position only advances');
    assert.ok(messages.indexOf(p.message) >= messages.indexOf(last.message), 'the phases in their order');
  });
  return { monitor, own };
}

// The payload of a command's own event: the phase's or "task_complete".
export const ownEvent = (id, taskType, message) => ({ id, taskType, length: 1, position: 1, eta: 0, message });
