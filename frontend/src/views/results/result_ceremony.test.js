import { describe, expect, test } from 'vitest';
import {
  elapsedText,
  elementIdFor,
  orderedTasks,
  packageCounts,
  progressText,
  resultOrchestratorsOf,
  taskTitleKey,
  totalCount,
  trusteeRole,
} from './result_ceremony.js';

describe('the trustee’s role', () => {
  const mine = (status) => ({ trusteeUUID: 'me', status });
  const theirs = { trusteeUUID: 'other', status: 'cancelled' };
  test.each([
    [[], [mine('cancelled')], 'mixer'],
    [[mine('cancelled')], [mine('cancelled')], 'observer'],
    [[], [], 'all'],
    [[theirs], [theirs], 'all'],
    [[mine('cancelled')], [mine('pending')], 'decrypter'],
    [[mine('validated')], [mine('pending')], 'all'],
  ])('mixing %j, decryption %j: %s', (mixing, decryption, role) => {
    expect(trusteeRole('me', mixing, decryption)).toBe(role);
  });
});

describe('package counts', () => {
  test.each([
    [[], undefined, [0, 0]],
    [[], 5, [0, 5]],
    [[{ status: 'pending' }, { status: 'cancelled', packageValidation: null }, { status: 'done', packageValidation: {} }], 5, [1, 2]],
  ])('%j with %s trustees: %j', (packages, trustees, counts) => {
    expect(packageCounts(packages, trustees)).toEqual(counts);
  });
});

describe('total count', () => {
  const result = {
    resultData: { optionCounts: { a: 5, b: 3, blank: 2 } },
    voterCounts: { activeEligiblesOrVoted: 40, activeEligiblesOrVotedWeight: 55 },
  };
  test.each([
    [{}, result, 10],
    [{ disregardBlankVotes: true }, result, 8],
    [{ consensusRequired: true, countUnvoicedVotesAsBlank: true }, result, 55],
    [{ consensusRequired: true, countUnvoicedVotesAsBlank: true, disregardWeights: true }, result, 40],
    [{ consensusRequired: true }, result, 10],
    [{}, {}, 0],
    [{}, undefined, 0],
  ])('%j', (contest, data, total) => {
    expect(totalCount(contest, data)).toBe(total);
  });
});

describe('elapsed time', () => {
  const now = new Date('2026-12-16T12:00:00Z');
  test.each([
    ['2026-12-16T11:58:55Z', '00:01:05'],
    ['2026-12-16T10:59:59.500Z', '01:00:00'],
    ['2026-12-11T11:00:00Z', '121:00:00'],
    ['2026-12-16T12:00:30Z', '00:00:00'],
    ['not a date', '00:00:00'],
    [undefined, '00:00:00'],
  ])('since %s: %s', (createdAt, text) => {
    expect(elapsedText(createdAt, now)).toBe(text);
  });
});

describe('progress text', () => {
  test.each([
    [{ eta: 59, message: 'mix/mixing' }, { text: '00:59' }],
    [{ eta: 65 }, { text: '01:05' }],
    [{ eta: 3600 }, { text: '01:00:00' }],
    [{ eta: 3725 }, { text: '01:02:05' }],
    [{ eta: 59.6 }, { text: '01:00' }],
    [{ eta: 0 }, { key: 'toasts.waiting' }],
    [{ eta: -3 }, { key: 'toasts.waiting' }],
    [{}, { key: 'toasts.waiting' }],
    [{ eta: 500, message: 'task_complete' }, { key: 'toasts.task_complete' }],
    [{ eta: 5, message: 'submitting_result' }, { key: 'toasts.submitting_result' }],
    [{ eta: 5, message: 'delivering_cryptograms' }, { key: 'toasts.delivering_cryptograms' }],
  ])('%j', (progress, expected) => {
    expect(progressText(progress)).toEqual(expected);
  });
});

describe('task order', () => {
  const task = (id, progress, type = 'mixing') => ({ id, type, progress: { eta: 0, ...progress } });

  test('positions first, then visible work, then the rest, newest first in each', () => {
    const tasks = [
      task('old-initialising', { message: 'initialising' }),
      task('mixing-no-position', { message: 'mix/mixing', position: 0 }),
      task('complete', { message: 'task_complete', position: 1, length: 1 }),
      task('new-initialising', { message: 'initialising' }),
      task('proving', { message: 'mix/proving', position: 3, length: 9 }),
    ];
    expect(orderedTasks(tasks).map((entry) => entry.id)).toEqual([
      'proving',
      'complete',
      'mixing-no-position',
      'new-initialising',
      'old-initialising',
    ]);
  });

  test.each([
    [task(1, { message: 'mix/proving' }), 'toasts.progress.proving_mix'],
    [task(1, { message: 'partially_decrypt/proving' }, 'decrypting'), 'toasts.progress.proving_decryption'],
    [task(1, { message: 'mix/mixing' }), 'toasts.progress.mixing'],
    [task(1, { message: 'initialising' }, 'decrypting'), 'toasts.progress.decrypting'],
  ])('title of %j', (entry, key) => {
    expect(taskTitleKey(entry)).toBe(key);
  });
});

describe('result orchestrators of a report', () => {
  test('follow the round’s order of contests', () => {
    const round = { contestReferences: ['c2', 'c1'] };
    const list = [
      { id: 1, votingRoundReportId: 7, contestReference: 'c1' },
      { id: 2, votingRoundReportId: 8, contestReference: 'c2' },
      { id: 3, votingRoundReportId: 7, contestReference: 'unknown' },
      { id: 4, votingRoundReportId: 7, contestReference: 'c2' },
    ];
    expect(resultOrchestratorsOf({ id: 7 }, list, round).map((entry) => entry.id)).toEqual([4, 1, 3]);
    expect(resultOrchestratorsOf(null, list, round)).toEqual([]);
  });
});

describe('element ids from references', () => {
  test('are valid selectors, distinct and never the trustees section', () => {
    const references = ['vr-1', 'vr 1', 'vr_1', 'vr.1', 'trustees', '#x>y', 'ø', ''];
    const ids = references.map((reference) => elementIdFor('voting-round', reference));
    expect(new Set(ids).size).toBe(references.length);
    for (const id of ids) {
      expect(id).toMatch(/^voting-round-[A-Za-z0-9_-]*$/);
      expect(id).not.toBe('trustees');
    }
  });
});
