import { afterEach, describe, expect, it, vi } from 'vitest'
import { createI18n } from 'vue-i18n'
import { buildMessages, localeCodes, messages } from './index.js'

// Every key of the English catalogue, in catalogue order.
const englishKeys = [
  'connection_issue',
  'connection_lost',
  'app.logo_alt',
  'app.header_line_1',
  'app.header_line_2',
  'app.flow.new_trustee.header',
  'app.flow.existing_trustee.header',
  'app.flow.unknown.header',
  'menu.register',
  'menu.reconnect',
  'menu.reset_app',
  'toasts.waiting',
  'toasts.and_more',
  'toasts.submitting_result',
  'toasts.delivering_cryptograms',
  'toasts.task_complete',
  'toasts.progress_aria',
  'toasts.progress.mixing',
  'toasts.progress.proving_mix',
  'toasts.progress.decrypting',
  'toasts.progress.proving_decryption',
  'sidebar.new_trustee.registration.title',
  'sidebar.new_trustee.registration.subtitle',
  'sidebar.new_trustee.trustees.title',
  'sidebar.new_trustee.trustees.subtitle',
  'sidebar.new_trustee.compute_keys.title',
  'sidebar.new_trustee.compute_keys.subtitle',
  'sidebar.new_trustee.ceremony_successful.title',
  'sidebar.new_trustee.ceremony_successful.subtitle',
  'sidebar.existing_trustee.reconnect.title',
  'sidebar.existing_trustee.reconnect.subtitle',
  'sidebar.existing_trustee.participate.title',
  'sidebar.existing_trustee.participate.subtitle',
  'sidebar.navigation.voting_round_index.title',
  'sidebar.navigation.voting_round_index.subtitle',
  'sidebar.navigation.status.voting_in_progress',
  'sidebar.navigation.status.voting_not_in_progress',
  'sidebar.navigation.status.mixing_and_decrypting',
  'sidebar.navigation.status.result_ready',
  'sidebar.navigation.status.result_visible',
  'sidebar.navigation.status.vr_scheduled',
  'root.description',
  'root.register_trustee',
  'root.existing_trustee',
  'registration.title',
  'registration.description',
  'registration.information_header',
  'registration.information',
  'registration.form.invitation_code_placeholder',
  'registration.actions.connect',
  'registration.actions.connect_loading',
  'trustees.title',
  'trustees.subtitle',
  'trustees.loading',
  'trustees.description',
  'threshold_ceremony.title',
  'threshold_ceremony.description',
  'threshold_ceremony.generating_polynomial',
  'threshold_ceremony.generating_secret',
  'threshold_ceremony.computing_key',
  'threshold_ceremony.progress',
  'ceremony_successful.title',
  'ceremony_successful.ceremony_finished',
  'ceremony_successful.backup.title',
  'ceremony_successful.backup.subtitle',
  'ceremony_successful.backup.location',
  'ceremony_successful.backup.suggestion',
  'ceremony_successful.actions.close_app',
  'reconnect.title',
  'reconnect.description',
  'reconnect.information_header',
  'reconnect.information',
  'reconnect.selected_file',
  'reconnect.actions.connect',
  'reconnect.actions.connect_loading',
  'reconnect.actions.browse_file',
  'reconnect.actions.uploading',
  'result.title',
  'result.description',
  'result.vr_description',
  'result.trustees_present',
  'connection_rejected.title',
  'connection_rejected.description_1',
  'connection_rejected.description_2',
  'connection_rejected.retry',
  'connection_rejected.close',
  'error_messages.decrypt.decrypting_failed',
  'error_messages.fetch_board.bad_status',
  'error_messages.fetch_board.failed_to_read',
  'error_messages.fetch_board.failed_to_send',
  'error_messages.general_error',
  'error_messages.mix.mixing_failed',
  'error_messages.source.application',
  'error_messages.source.decryption',
  'error_messages.source.mixing',
  'error_messages.submit_decrypt.bad_response',
  'error_messages.submit_decrypt.bad_url',
  'error_messages.submit_decrypt.request_failed',
  'error_messages.submit_mixing.bad_response',
  'error_messages.submit_mixing.bad_url',
  'error_messages.submit_mixing.request_failed',
  'error_messages.InvalidCharacterError',
  'error_messages.SyntaxError',
  'error_messages.MissingToken',
  'error_messages.ConnectionRefused',
  'error_messages.InvalidUrl',
  'error_messages.FileIncorrect',
  'error_messages.FileEmpty',
  'error_messages.FileCorrupted',
  'error_messages.FileIncomplete',
  'components.app_error.dismiss',
  'components.status_card.no_name',
  'components.status_card.no_step',
  'components.ceremony_successful_toast.message',
  'components.voting_round.ceremony_starting',
  'components.voting_round.voting_in_progress',
  'components.voting_round.voting_closed',
  'js.components.KXSpinner.loading',
  'js.components.KXAnimatedMenuButton.aria_expand',
  'js.components.KXAnimatedMenuButton.aria_collapse',
  'js.components.KXDhondtAPSummary.header.title',
  'js.components.KXDhondtAPSummary.header.group',
  'js.components.KXDhondtAPSummary.header.count',
  'js.components.KXDhondtAPSummary.header.comparative_figure',
  'js.components.KXDhondtAPSummary.total_count',
  'js.components.KXDhondtAPSummary.summary.seats',
  'js.components.KXDhondtAPSummary.summary.distribution',
  'js.components.KXDhondtAPSummary.summary.elected',
  'js.components.KXDhondtAPSummary.summary.tied',
  'js.components.KXDhondtAPSummary.summary.null_votes',
  'js.components.KXNormalSummary.summary.null_votes',
  'js.components.KXRankedSummary.header.position',
  'js.components.KXRankedSummary.header.candidate',
  'js.components.KXRankedSummary.header.round_n',
  'js.components.KXRankedSummary.summary.seats',
  'js.components.KXRankedSummary.summary.distribution',
  'js.components.KXRankedSummary.summary.elected',
  'js.components.KXRankedSummary.summary.tied',
  'js.components.KXRankedSummary.summary.null_votes',
  'js.components.KXRankedSummary.summary.blank_votes',
  'js.components.KXInstantRunoffSummary.seat_n',
  'js.components.KXInstantRunoffSummary.header.candidate',
  'js.components.KXInstantRunoffSummary.header.round_n',
  'js.components.KXInstantRunoffSummary.summary.transfered_votes',
  'js.components.KXInstantRunoffSummary.summary.exhausted',
  'js.components.KXInstantRunoffSummary.summary.not_included_count',
  'js.components.KXInstantRunoffSummary.summary.abstain',
  'js.components.KXInstantRunoffSummary.summary.total_votes',
  'js.components.KXInstantRunoffSummary.summary.quota',
  'js.components.KXInstantRunoffSummary.summary.null_votes',
  'js.components.KXFileInput.acceptedFormats',
  'js.components.KXFileInput.primary',
  'js.components.KXFileInput.secondary.start',
  'js.components.KXFileInput.secondary.strong',
  'js.components.KXFileInput.secondary.end',
  'js.components.KXFileInput.release',
  'js.components.KXFileInput.current',
  'js.components.KXFileInput.uploading',
  'js.components.KXFileInput.alt_preview',
  'js.components.KXFileInput.remove_file',
  'js.components.KXFileInput.download_file',
  'js.components.KXDhondtSummary.header.party',
  'js.components.KXDhondtSummary.header.seat_n',
  'js.components.KXDhondtSummary.summary.distribution',
  'js.components.KXDhondtSummary.summary.seats',
  'js.components.KXDhondtSummary.summary.blank',
  'js.components.KXDhondtSummary.summary.null_votes',
  'js.components.KXDhondtSummary.summary.seat_count.no_seats',
  'js.components.KXDhondtSummary.summary.seat_count.one_seat',
  'js.components.KXDhondtSummary.summary.seat_count.n_seats',
  'js.components.KXCalculateResultContent.roles.label',
  'js.components.KXCalculateResultContent.roles.mixer',
  'js.components.KXCalculateResultContent.roles.decrypter',
  'js.components.KXCalculateResultContent.roles.observer',
  'js.components.KXCalculateResultContent.roles.all',
  'js.components.KXCalculateResultContent.status.label',
  'js.components.KXCalculateResultContent.status.initial',
  'js.components.KXCalculateResultContent.status.mixing',
  'js.components.KXCalculateResultContent.status.decrypting',
  'js.components.KXCalculateResultContent.status.mapping',
  'js.components.KXCalculateResultContent.status.aggregating',
  'js.components.KXCalculateResultContent.status.finished',
  'js.components.KXCalculateResultContent.mixes.label',
  'js.components.KXCalculateResultContent.decryptions.label',
  'js.components.KXCalculateResultContent.elapsed.label',
  'js.components.KXOption.aria_labels.option',
  'js.components.KXOption.aria_labels.option_image',
  'actions.back',
  'actions.close',
]

// The only texts a locale leaves to the English fallback.
const gaps = {
  ar: ['js.components.KXDhondtAPSummary.summary.null_votes'],
  es: ['js.components.KXDhondtAPSummary.summary.null_votes'],
  da: [
    'js.components.KXFileInput.download_file',
    'js.components.KXFileInput.remove_file',
    'js.components.KXInstantRunoffSummary.summary.null_votes',
  ],
  it: ['toasts.progress_aria'],
}

// Names of the product and its makers, the same in every language.
const fixedTexts = {
  'app.header_line_1': 'Korvel',
  'app.header_line_2': 'Application',
}

const sampleArguments = { count: 3, n: 2, total: 5 }
const otherLocales = localeCodes.filter((code) => code !== 'en')

function flatten(tree, prefix = '') {
  return Object.entries(tree).flatMap(([name, value]) =>
    typeof value === 'string' ? [[prefix + name, value]] : flatten(value, `${prefix}${name}.`))
}

const flat = Object.fromEntries(localeCodes.map((code) => [code, Object.fromEntries(flatten(messages[code]))]))
const english = flat.en

const placeholders = (text) => [...text.matchAll(/\{(\w+)\}/g)].map((match) => match[1]).sort()
const substituted = (text) => text.replace(/\{(\w+)\}/g, (_, name) => String(sampleArguments[name]))
const lineBreaks = (text) => text.split('\n').length - 1

function i18nFor(locale) {
  return createI18n({ legacy: false, locale, fallbackLocale: 'en', messages })
}

afterEach(() => vi.restoreAllMocks())

describe('the message map', () => {
  it('holds the seventeen locales in the switcher order', () => {
    expect(Object.keys(messages)).toEqual([
      'ar', 'ca', 'cy', 'da', 'de', 'en', 'es', 'fi', 'fr', 'is', 'it', 'nl', 'pl', 'pt', 'ro', 'ru', 'sv',
    ])
  })

  it('refuses a catalogue module that does not name its locale', () => {
    expect(() => buildMessages([{ en: {} }, { english: {} }], ['en', 'de'])).toThrow('locale missing in messages')
    expect(buildMessages([{ de: { a: 'b' } }, { en: {} }], ['en', 'de'])).toEqual({ en: {}, de: { a: 'b' } })
  })
})

describe('the English catalogue', () => {
  it('has every key in catalogue order', () => {
    expect(Object.keys(english)).toEqual(englishKeys)
  })

  it.each([
    ['toasts.and_more', 'And 3 more tasks running...'],
    ['result.trustees_present', '2/5 Trustees are currently present'],
    ['threshold_ceremony.progress', '2 of 5'],
    ['js.components.KXDhondtSummary.summary.seat_count.one_seat', '1 seat'],
    ['js.components.KXDhondtSummary.summary.seat_count.n_seats', '2 seats'],
    ['ceremony_successful.backup.location', 'You can find it here: '],
    ['app.logo_alt', 'Technology by Veso Global'],
  ])('renders %s as %j', (key, text) => {
    expect(i18nFor('en').global.t(key, sampleArguments)).toBe(text)
  })
})

describe.each(otherLocales)('the %s catalogue', (code) => {
  const own = flat[code]
  const translated = Object.keys(own)

  it('has the English keys less exactly its listed gaps', () => {
    const missing = gaps[code] ?? []
    expect(new Set(translated)).toEqual(new Set(englishKeys.filter((key) => !missing.includes(key))))
  })

  it('keeps the placeholders and line breaks of every English text', () => {
    for (const key of translated) {
      expect(placeholders(own[key]), key).toEqual(placeholders(english[key]))
      expect(lineBreaks(own[key]), key).toBe(lineBreaks(english[key]))
    }
  })

  it('keeps the product and makers names and the blank before the key path', () => {
    for (const [key, text] of Object.entries(fixedTexts)) expect(own[key]).toBe(text)
    expect(own['app.logo_alt']).toMatch(/Veso Global/)
    expect(own['ceremony_successful.backup.location']).toMatch(/\S $/)
  })

  it('translates every long text', () => {
    const copies = translated.filter((key) => english[key].length > 16 && own[key] === english[key])
    expect(copies).toEqual([])
  })
})

describe('the Arabic catalogue', () => {
  // WebKitGTK sets a word that carries a short-vowel mark above or below the line of its
  // neighbours, so the texts are written without them, as everyday Arabic is.
  it('writes no short-vowel marks', () => {
    const marked = Object.entries(flat.ar).filter(([, text]) => /[\u064B-\u0652]/.test(text)).map(([key]) => key)
    expect(marked).toEqual([])
  })
})

describe.each(localeCodes)('compiling the %s catalogue', (code) => {
  it('renders every message with sample arguments, without a warning', () => {
    const warn = vi.spyOn(console, 'warn')
    const error = vi.spyOn(console, 'error')
    const { t } = i18nFor(code).global
    for (const [key, text] of Object.entries(flat[code])) {
      // No literal syntax is used, so a sound message renders as its text with the arguments put in.
      expect(t(key, sampleArguments), key).toBe(substituted(text))
    }
    expect(warn).not.toHaveBeenCalled()
    expect(error).not.toHaveBeenCalled()
  })
})

describe('a key that a locale lacks', () => {
  it.each(Object.entries(gaps).flatMap(([code, keys]) => keys.map((key) => [code, key])))(
    'shows the English text in %s for %s', (code, key) => {
      vi.spyOn(console, 'warn').mockImplementation(() => {})
      expect(i18nFor(code).global.t(key)).toBe(english[key])
    })

  it('leaves the other Italian texts of a task toast in Italian', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {})
    const { t } = i18nFor('it').global
    expect(t('toasts.progress_aria')).toBe('Task progress')
    expect(t('toasts.progress.mixing')).toBe(flat.it['toasts.progress.mixing'])
    expect(t('toasts.progress.mixing')).not.toBe('Mixing')
  })
})
