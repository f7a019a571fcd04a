// @vitest-environment jsdom
import { flushPromises, mount } from '@vue/test-utils';
import { describe, expect, test, vi } from 'vitest';
import KXPlugin from '../index.js';
import KXCalculateResultContent from './KXCalculateResultContent.vue';
import KXDhondtAPSummary from './KXDhondtAPSummary.vue';
import KXDhondtSummary from './KXDhondtSummary.vue';
import KXInstantRunoffSummary from './KXInstantRunoffSummary.vue';
import KXNormalSummary from './KXNormalSummary.vue';
import KXProgressBar from './KXProgressBar.vue';
import KXRankedSummary from './KXRankedSummary.vue';
import KXResultOption from './KXResultOption.vue';
import KXTweenedCount from './KXTweenedCount.vue';
import KXVintraContestCard from './KXVintraContestCard.vue';

function render(component, props, global = {}) {
  return mount(component, { props, global: { plugins: [KXPlugin], ...global } });
}

// The summary lines below a table, as "title: value" texts.
const summaryLines = (wrapper) => wrapper.findAll('.KXResultSummaryItem').map((line) => line.text());
const column = (wrapper, selector) => wrapper.findAll(selector).map((cell) => cell.text());

const option = (reference, title, extra = {}) => ({ reference, title: { en: title }, ...extra });

describe('KXResultOption', () => {
  test.each([
    [{ votes: 0, total: 0 }, '0', '0%', 'bg-secondary'],
    [{ votes: 1, total: 3 }, '1', '33.33%', 'bg-secondary'],
    [{ votes: 12.3456, total: 100, elected: true }, '12.35', '12.35%', 'bg-success-faded'],
    [{ votes: 2, total: 4, tied: true }, '2', '50%', 'bg-warning-faded'],
    [{ votes: 2, total: 4, tied: true, elected: true }, '2', '50%', 'bg-success-faded'],
  ])('%j', (props, votes, percentage, background) => {
    const wrapper = render(KXResultOption, { option: option('a', 'Alice'), ...props });
    expect(wrapper.find('.KXResultOption--votes').text()).toBe(votes);
    expect(wrapper.find('.KXResultOption--percentage').text()).toBe(percentage);
    expect(wrapper.classes()).toContain(background);
    expect(wrapper.find('.KXResultOption--title').text()).toBe('Alice');
  });

  test('an orchestrator title is shown as text, never as markup', () => {
    const hostile = '<img src=x onerror=alert(1)>';
    const wrapper = render(KXResultOption, { option: option('a', hostile), votes: 1, total: 1 });
    expect(wrapper.find('.KXResultOption--title').text()).toBe(hostile);
    expect(wrapper.find('img').exists()).toBe(false);
  });

  test.each([
    ['data:image/png;base64,iVBORw0KGgo=', true],
    ['https://tracker.example/pixel.png', false],
  ])('picture %s shown: %s', async (image, shown) => {
    const wrapper = render(KXResultOption, { option: option('a', 'A', { image }), votes: 1, total: 1 });
    expect(wrapper.find('img').exists()).toBe(shown);
    if (shown) {
      await wrapper.find('img').trigger('error');
      expect(wrapper.find('img').exists()).toBe(false);
    }
  });
});

describe('KXNormalSummary', () => {
  const rows = [
    option('a', 'Alice', { count: 6, elected: true }),
    option('b', 'Bob', { count: 3, tied: true }),
    option('blank', 'Blank', { count: 1 }),
  ];
  const percentages = (wrapper) =>
    wrapper.findAll('.KXResultOption').map((row) => row.find('.KXResultOption--percentage').exists());

  test.each([
    [{}, [true, true, true], ['bg-success-faded', 'bg-warning-faded', 'bg-secondary']],
    [{ disregardBlank: true }, [true, true, false], ['bg-success-faded', 'bg-warning-faded', 'bg-secondary']],
    [{ hidePercentage: true }, [false, false, false], ['bg-success-faded', 'bg-warning-faded', 'bg-secondary']],
    [{ hideElected: true, hideTied: true }, [true, true, true], ['bg-secondary', 'bg-secondary', 'bg-secondary']],
  ])('%j', (flags, shownPercentages, backgrounds) => {
    const wrapper = render(KXNormalSummary, { sortedResult: rows, totalCount: 10, voteCounts: {}, ...flags });
    expect(percentages(wrapper)).toEqual(shownPercentages);
    expect(wrapper.findAll('.KXResultOption').map((row) => row.classes().find((c) => c.startsWith('bg-')))).toEqual(
      backgrounds,
    );
  });

  test.each([
    [{ excludedCount: 4 }, ['Null votes: 4']],
    [{ excludedCount: 0 }, ['Null votes: 0']],
    [{ excludedCount: null }, []],
    [{ excludedCount: Number.NaN }, []],
  ])('vote counts %j', (voteCounts, lines) => {
    const wrapper = render(KXNormalSummary, { sortedResult: rows, totalCount: 10, voteCounts });
    expect(summaryLines(wrapper)).toEqual(lines);
  });

  test('more than eight options are laid out in columns', () => {
    const many = Array.from({ length: 9 }, (_, i) => option(`o${i}`, `O${i}`, { count: i }));
    expect(render(KXNormalSummary, { sortedResult: many.slice(0, 8), totalCount: 1, voteCounts: {} }).find('.KXNormalSummary--options-columns').exists()).toBe(false);
    expect(render(KXNormalSummary, { sortedResult: many, totalCount: 1, voteCounts: {} }).find('.KXNormalSummary--options-columns').exists()).toBe(true);
  });
});

describe('KXRankedSummary', () => {
  const round = (count, elected = false, tied = false) => ({ count, elected, tied });
  const rows = [
    option('a', 'Alice', { elected: true, rounds: [round(5), round(7, true)] }),
    option('b', 'Bob', { elected: true, rounds: [round(4, false, true), round(6, true, true)] }),
    option('c', 'Carol', { tied: true, rounds: [round(4, false, true), round(2)] }),
  ];
  const base = { result: rows, distributionNumber: 0, seats: 2, voteCounts: { blankCount: 3, excludedCount: 1 } };

  test('positions, rounds, separator and lines', () => {
    const wrapper = render(KXRankedSummary, base);
    expect(wrapper.find('table#ranked_summary_table').exists()).toBe(true);
    expect(column(wrapper, 'thead th')).toEqual(['Position', 'Candidate', 'Round 1', 'Round 2']);
    expect(column(wrapper, '.KXRankedSummary--position')).toEqual(['1', '2', '']);
    expect(wrapper.findAll('tbody tr').map((tr) => tr.classes().includes('KXRankedSummary--separator'))).toEqual([
      false,
      true,
      false,
    ]);
    expect(summaryLines(wrapper)).toEqual([
      'Seats: 2',
      'Elected: Alice, Bob',
      'Tied: Carol',
      'Blank votes: 3',
      'Null votes: 1',
    ]);
  });

  test.each([
    [{}, ['', 'bg-success-faded', 'bg-warning-faded', 'bg-success-faded', 'bg-warning-faded', '']],
    [{ hideElected: true }, ['', '', 'bg-warning-faded', 'bg-warning-faded', 'bg-warning-faded', '']],
    [{ hideTied: true }, ['', 'bg-success-faded', '', 'bg-success-faded', '', '']],
  ])('round colours with %j', (flags, colours) => {
    const wrapper = render(KXRankedSummary, { ...base, ...flags });
    const cells = wrapper.findAll('.KXRankedSummary--round');
    expect(cells.map((cell) => cell.classes().find((c) => c.endsWith('-faded')) ?? '')).toEqual(colours);
    expect(cells.map((cell) => cell.classes().includes('fw-bold'))).toEqual([false, true, false, true, false, false]);
  });

  test('a distribution number above 0 is shown; hidden flags drop their lines', () => {
    const wrapper = render(KXRankedSummary, { ...base, distributionNumber: 12, hideElected: true, hideTied: true });
    expect(summaryLines(wrapper)).toEqual(['Seats: 2', 'Distribution number: 12', 'Blank votes: 3', 'Null votes: 1']);
  });

  // Mounted first with sound data: a failure while mounting would stop the mount itself.
  test('rows with different numbers of rounds are reported once and show nothing', async () => {
    const errorHandler = vi.fn();
    const wrapper = render(KXRankedSummary, base, { config: { errorHandler } });
    await wrapper.setProps({ result: [rows[0], { ...rows[1], rounds: [round(1)] }] });
    expect(wrapper.find('table').exists()).toBe(false);
    await wrapper.setProps({ seats: 3 });
    expect(errorHandler).toHaveBeenCalledTimes(1);
    expect(errorHandler.mock.calls[0][0].message).toBe("Amount of rounds doesn't match between the rows of the result");
  });
});

describe('KXInstantRunoffSummary', () => {
  const rounds = [
    { counts: { a: 4, b: 3, c: 2 }, eliminated: 'c', event: 'Carol eliminated', transferred: 0, exhausted: 0 },
    { counts: { a: 5, b: 3 }, elected: 'a', event: 'Alice elected', transferred: 2, exhausted: 1 },
  ];
  const rows = [option('a', 'Alice'), option('b', 'Bob'), option('c', 'Carol'), { reference: 'x' }];
  const base = { rounds, sortedResult: rows, seatNumber: 1, quota: 5, totalVotes: 9, blankVotes: 1, voteCounts: {} };

  test('rounds, counts and colours', () => {
    const wrapper = render(KXInstantRunoffSummary, base);
    expect(wrapper.find('.KXInstantRunoffSummary--seat').text()).toBe('Seat 1');
    expect(column(wrapper, 'thead th')).toEqual(['Candidate', 'Round 1', 'Round 2']);
    const lines = wrapper.findAll('tbody tr').map((tr) => tr.findAll('td').map((td) => td.text()));
    expect(lines).toEqual([
      ['Alice', '4', '5'],
      ['Bob', '3', '3'],
      ['Carol', '2', '0'],
      ['Transferred votes from eliminated candidates', '0', '2'],
      ['Exhausted ballots', '0', '1'],
    ]);
    const colours = wrapper
      .findAll('tbody tr')
      .slice(0, 3)
      .map((tr) => tr.findAll('td').slice(1).map((td) => td.classes().find((c) => c.endsWith('-faded')) ?? ''));
    expect(colours).toEqual([
      ['', 'bg-success-faded'],
      ['', ''],
      ['bg-danger-faded', ''],
    ]);
  });

  test('counts only an option\'s own count, whatever its reference is named', () => {
    const named = [option('constructor', 'Connie'), option('toString', 'Tobias'), option('__proto__', 'Pru')];
    const counted = [{ counts: JSON.parse('{"toString": 2, "__proto__": 3}') }];
    const wrapper = render(KXInstantRunoffSummary, { ...base, rounds: counted, sortedResult: named });
    const lines = wrapper.findAll('tbody tr').slice(0, 3).map((tr) => tr.findAll('td').map((td) => td.text()));
    expect(lines).toEqual([['Connie', '0'], ['Tobias', '2'], ['Pru', '3']]);
  });

  test('a round event that is no text gives no tooltip: its members never become the tooltip\'s options', async () => {
    const event = { content: '<b id="injected">Injected</b>', html: true };
    const wrapper = mount(KXInstantRunoffSummary, {
      props: { ...base, rounds: [{ ...rounds[0], event }, rounds[1]] },
      global: { plugins: [KXPlugin] },
      attachTo: document.body,
    });
    // The tooltips listen once their own app has drawn them.
    await flushPromises();
    for (const info of wrapper.findAll('.KXInstantRunoffSummary--info')) info.element.dispatchEvent(new Event('mouseenter'));
    // The second round's tooltip, a text, shows; the first's was asked for before it.
    await vi.waitFor(() => expect(document.body.textContent).toContain('Alice elected'));
    expect(document.querySelector('#injected')).toBeNull();
    wrapper.unmount();
  });

  test.each([
    [null, ['Abstain: 1', 'Total votes: 9', 'Quota needed for election: 5']],
    [0, ['Abstain: 1', 'Total votes: 9', 'Quota needed for election: 5']],
    [
      3,
      [
        'Votes for elected candidates not included in the count for this seat: 3',
        'Abstain: 1',
        'Total votes: 9',
        'Quota needed for election: 5',
      ],
    ],
  ])('votes not included %j', (votesNotIncluded, lines) => {
    const wrapper = render(KXInstantRunoffSummary, { ...base, votesNotIncluded });
    expect(summaryLines(wrapper)).toEqual(lines);
  });
});

describe('KXDhondtAPSummary', () => {
  const rows = [
    { reference: 'a', title: { en: 'Ann' }, group: { en: 'Greens' }, count: 10, comparativeFigure: '10.5', elected: true },
    { reference: 'b', title: { en: 'Ben' }, group: { da: 'Røde' }, count: 6, comparativeFigure: 0, tied: true },
    { reference: 'c', title: { da: 'Cecilie' }, group: null, count: 3 },
    { reference: 'blank', title: { en: 'Blank' }, group: { en: 'Blank list' }, count: 1 },
    { id: 9, group: { en: 'L' }, count: 0 },
  ];

  test('lines and summary', () => {
    const wrapper = render(KXDhondtAPSummary, {
      result: rows,
      totalCount: 20,
      distributionNumber: 5,
      seats: 1,
      voteCounts: { excludedCount: 2 },
    });
    expect(wrapper.find('table#dhondt_summary_table').exists()).toBe(true);
    const lines = wrapper.findAll('tbody tr').map((tr) => tr.findAll('td').map((td) => td.text()));
    expect(lines).toEqual([
      ['Ann', 'Greens', '10', '10.50'],
      ['Ben', 'Røde', '6', ''],
      ['', 'Cecilie', '3', ''],
      ['Blank', 'Blank', '1', ''],
      ['Option #9', 'L', '0', ''],
      ['Total count', '', '20', ''],
    ]);
    expect(wrapper.findAll('tbody tr').map((tr) => tr.classes().find((c) => c.endsWith('-faded')) ?? '')).toEqual([
      'bg-success-faded',
      'bg-warning-faded',
      '',
      '',
      '',
      '',
    ]);
    expect(summaryLines(wrapper)).toEqual([
      'Seats: 1',
      'Distribution number: 5',
      'Elected: Ann',
      'Tied: Ben',
      'Null votes: 2',
    ]);
  });
});

describe('KXDhondtSummary', () => {
  const entry = (reference, title, comparativeFigure, flags = {}) => ({ reference, title: { en: title }, comparativeFigure, ...flags });
  const twoSeats = [
    [entry('p', 'Purple', 100, { elected: true }), entry('o', 'Orange', 60), entry('g', 'Grey', 10)],
    [entry('p', 'Purple', 50, { elected: true }), entry('o', 'Orange', 60, { tied: true }), entry('g', 'Grey', 10)],
    { count: 4 },
  ];

  test('seats per party, figures and colours', () => {
    const wrapper = render(KXDhondtSummary, { result: twoSeats, distributionNumber: 7, seats: 2, voteCounts: { excludedCount: 1 } });
    expect(column(wrapper, 'thead th')).toEqual(['Party', 'Seat 1', 'Seat 2']);
    const lines = wrapper.findAll('tbody tr').map((tr) => tr.findAll('td').map((td) => td.text()));
    expect(lines).toEqual([
      ['Purple', '100.00', '50.00'],
      ['Orange', '60.00', '60.00'],
      ['Grey', '10.00', '10.00'],
    ]);
    const figures = wrapper.findAll('.KXDhondtSummary--figure');
    expect(figures.map((cell) => cell.classes().find((c) => c.endsWith('-faded')) ?? '')).toEqual([
      'bg-success-faded',
      'bg-success-faded',
      '',
      'bg-warning-faded',
      '',
      '',
    ]);
    expect(summaryLines(wrapper)).toEqual([
      'Total seats: 2',
      'Purple: 2 seats',
      'Orange: No seats',
      'Grey: No seats',
      'Blank votes: 4',
      'Null Votes: 1',
      'Distribution number: 7',
    ]);
  });

  test('one seat reads "1 seat"; hidden elected flags drop the seat lines', () => {
    const oneSeat = [[entry('p', 'Purple', 3, { elected: true }), entry('o', 'Orange', 1)]];
    const wrapper = render(KXDhondtSummary, { result: oneSeat, distributionNumber: 0, seats: 1, voteCounts: {} });
    expect(summaryLines(wrapper)).toEqual(['Total seats: 1', 'Purple: 1 seat', 'Orange: No seats']);
    const hidden = render(KXDhondtSummary, { result: oneSeat, distributionNumber: 0, seats: 1, voteCounts: {}, hideElected: true });
    expect(summaryLines(hidden)).toEqual(['Total seats: 1']);
    expect(hidden.find('.bg-success-faded').exists()).toBe(false);
  });

  test('seats that do not match the seat columns are reported once per change and show nothing', async () => {
    const errorHandler = vi.fn();
    const wrapper = render(
      KXDhondtSummary,
      { result: twoSeats, distributionNumber: 0, seats: 2, voteCounts: {} },
      { config: { errorHandler } },
    );
    await wrapper.setProps({ seats: 3 });
    expect(wrapper.find('table').exists()).toBe(false);
    expect(errorHandler).toHaveBeenCalledTimes(1);
    expect(errorHandler.mock.calls[0][0].message).toBe("Amount of seats doesn't match with amount of rounds on the result");
    await wrapper.setProps({ distributionNumber: 4 });
    expect(errorHandler).toHaveBeenCalledTimes(1);
    await wrapper.setProps({ seats: 2 });
    expect(wrapper.find('table').exists()).toBe(true);
    await wrapper.setProps({ seats: 1 });
    expect(errorHandler).toHaveBeenCalledTimes(2);
  });
});

describe('values from the orchestrator that are no numbers', () => {
  const deep = () => JSON.parse(`${'{"a":'.repeat(5000)}1${'}'.repeat(5000)}`);
  // A number too large for a double reads as Infinity.
  const huge = () => JSON.parse('1e400');
  const row = (extra) => ({ reference: 'a', title: { en: 'Ann' }, ...extra });
  test.each([
    ['KXRankedSummary', KXRankedSummary, () => ({
      result: [row({ rounds: [{ count: deep() }, { count: huge() }] })], distributionNumber: 0, seats: deep(), voteCounts: { blankCount: deep() },
    })],
    ['KXInstantRunoffSummary', KXInstantRunoffSummary, () => ({
      rounds: [{ counts: { a: deep() }, transferred: deep(), exhausted: deep() }, { counts: { a: huge() }, transferred: huge(), exhausted: huge() }],
      sortedResult: [row()], seatNumber: 1, quota: deep(), totalVotes: deep(), blankVotes: 0, voteCounts: {},
    })],
    ['KXDhondtAPSummary', KXDhondtAPSummary, () => ({
      result: [row({ count: deep() }), row({ reference: 'b', count: huge() })], totalCount: deep(), distributionNumber: 0, seats: 1, voteCounts: {},
    })],
  ])('%s shows them as empty cells', (_, component, props) => {
    const errors = [];
    const wrapper = render(component, props(), { config: { errorHandler: (error) => errors.push(error), warnHandler: () => {} } });
    expect(errors).toEqual([]);
    expect(wrapper.text()).toContain('Ann');
    expect(wrapper.text()).not.toContain('"a"');
    expect(wrapper.text()).not.toContain('Infinity');
  });
});

describe('rows whose references repeat or are missing', () => {
  const named = (title, reference) => ({ reference, title: { en: title }, count: 1, group: null, rounds: [{ count: 1 }] });
  // Two rows share a reference and one has none; the update turns the list round.
  const first = [named('Ann', 'a'), named('Ada', 'a'), named('Cy', undefined), named('Bo', 'b')];
  const turned = [...first].reverse();
  test.each([
    ['KXNormalSummary', KXNormalSummary, (rows) => ({ sortedResult: rows, totalCount: 4, voteCounts: {} }), '.KXResultOption--title'],
    ['KXRankedSummary', KXRankedSummary, (rows) => ({ result: rows, distributionNumber: 0, seats: 1, voteCounts: {} }), '.KXRankedSummary--candidate'],
    ['KXDhondtAPSummary', KXDhondtAPSummary, (rows) => ({
      result: rows, totalCount: 4, distributionNumber: 0, seats: 1, voteCounts: {},
    }), '.KXDhondtAPSummary--group'],
    ['KXInstantRunoffSummary', KXInstantRunoffSummary, (rows) => ({
      rounds: [{ counts: {} }], sortedResult: rows, seatNumber: 1, quota: 1, totalVotes: 4, blankVotes: 0, voteCounts: {},
    }), '.KXInstantRunoffSummary--candidate'],
    ['KXDhondtSummary', KXDhondtSummary, (rows) => ({ result: [rows], distributionNumber: 0, seats: 1, voteCounts: {} }), '.KXDhondtSummary--party'],
  ])('%s draws every row once, in the new order, without a warning', async (_, component, props, titleCell) => {
    const warnings = [];
    const wrapper = render(component, props(first), { config: { warnHandler: (message) => warnings.push(message) } });
    expect(column(wrapper, titleCell)).toEqual(['Ann', 'Ada', 'Cy', 'Bo']);
    await wrapper.setProps(props(turned));
    expect(column(wrapper, titleCell)).toEqual(['Bo', 'Cy', 'Ada', 'Ann']);
    expect(warnings).toEqual([]);
  });
});

describe('KXCalculateResultContent', () => {
  const content = (status) => render(KXCalculateResultContent, {
    id: 'c1', status, role: 'all', progress: 40, mixes: [1, 3], decryptions: [0, 3], elapsed: '00:01:05',
  });

  test.each([
    ['initial', 'hourglass-half', 'Initializing', true],
    ['mixing', 'shuffle', 'Mixing', true],
    ['decrypting', 'key', 'Decrypting', true],
    ['aggregating', 'calculator', 'Aggregating', true],
    ['mapping', 'xmark', 'Mapping', true],
    ['finished', 'circle-check', 'Finished', false],
  ])('status %s', (status, icon, text, dots) => {
    const wrapper = content(status);
    const statusSet = wrapper.find('.KXCalculateResultContent--status');
    expect(statusSet.find('svg').attributes('data-icon')).toBe(icon);
    expect(statusSet.find('svg').classes().includes('text-success')).toBe(status === 'finished');
    expect(statusSet.text()).toBe(`Status:${text}`);
    expect(statusSet.find('.KXWaitingDots').exists()).toBe(dots);
    expect(wrapper.find('.KXCalculateResultContent--role').text()).toBe('Your role:Mixer and Decrypter');
    expect(wrapper.find('.KXCalculateResultContent--mixes').text()).toBe('Mixes:1/3');
    expect(wrapper.find('.KXCalculateResultContent--decryptions').text()).toBe('Decryptions:0/3');
    expect(wrapper.find('.KXCalculateResultContent--elapsed').text()).toBe('Elapsed:00:01:05');
    expect(wrapper.findComponent(KXProgressBar).props()).toMatchObject({ id: 'result_c1', value: 40 });
  });

  test.each(['constructor', 'toString', '__proto__', 'hasOwnProperty', 'valueOf', 'no-such-status'])(
    'status %s, named like no icon, gets the "xmark" icon and waiting dots',
    (status) => {
      const statusSet = content(status).find('.KXCalculateResultContent--status');
      expect(statusSet.find('svg').attributes('data-icon')).toBe('xmark');
      expect(statusSet.find('.KXWaitingDots').exists()).toBe(true);
    },
  );
});

describe('KXProgressBar', () => {
  test.each([
    [0, 0, 'bg-brand-dark'],
    [33.4, 33, 'bg-brand-dark'],
    [99.6, 100, 'bg-brand-dark'],
    [100, 100, 'bg-success'],
  ])('at %s shows %s, coloured %s', (value, shown, colour) => {
    const wrapper = render(KXProgressBar, { id: 'p', value });
    expect(wrapper.findComponent(KXTweenedCount).props('count')).toBe(shown);
    expect(wrapper.find('.KXProgressBar--badge').classes()).toContain(colour);
    expect(wrapper.find('.KXProgressBar--fill').classes()).toContain(colour);
    expect(wrapper.find('.KXProgressBar--fill').element.style.width).toBe(`${value}%`);
    const bar = wrapper.find('[role="progressbar"]');
    expect([bar.attributes('aria-valuenow'), bar.attributes('aria-valuemin'), bar.attributes('aria-valuemax')]).toEqual([
      String(value),
      '0',
      '100',
    ]);
  });

  test('without the percentage there is no badge', () => {
    expect(render(KXProgressBar, { id: 'p', value: 5, hidePercentage: true }).find('.badge').exists()).toBe(false);
  });
});

describe('KXTweenedCount', () => {
  test('moves to each new count and shows its decimals', async () => {
    const wrapper = render(KXTweenedCount, { id: 'votes', count: 42, duration: 0.05 });
    expect(wrapper.attributes('id')).toBe('votes_count');
    await vi.waitFor(() => expect(wrapper.text()).toBe('42'));
    await wrapper.setProps({ count: 7.256, decimals: 2 });
    await vi.waitFor(() => expect(wrapper.text()).toBe('7.26'));
  });
});

describe('KXVintraContestCard', () => {
  test('titles as text and the card content', () => {
    const wrapper = mount(KXVintraContestCard, {
      props: { contestTitle: '<b>Mayor</b>', votingRoundTitle: 'Round 1' },
      slots: { 'card-content': '<p class="inside">content</p>' },
    });
    expect(wrapper.find('h3').text()).toBe('<b>Mayor</b>');
    expect(wrapper.find('b').exists()).toBe(false);
    expect(wrapper.find('h5').text()).toBe('Round 1');
    expect(wrapper.find('.inside').exists()).toBe(true);
  });
});
