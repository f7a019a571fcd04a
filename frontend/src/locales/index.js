import ar from './ar.js'
import ca from './ca.js'
import cy from './cy.js'
import da from './da.js'
import de from './de.js'
import en from './en.js'
import es from './es.js'
import fi from './fi.js'
import fr from './fr.js'
import is from './is.js'
import it from './it.js'
import nl from './nl.js'
import pl from './pl.js'
import pt from './pt.js'
import ro from './ro.js'
import ru from './ru.js'
import sv from './sv.js'

// Each module names its own locale; the map is built in the switcher's order.
const modules = [ar, ca, cy, da, de, en, es, fi, fr, is, it, nl, pl, pt, ro, ru, sv]
export const localeCodes = [
  'ar', 'ca', 'cy', 'da', 'de', 'en', 'es', 'fi', 'fr', 'is', 'it', 'nl', 'pl', 'pt', 'ro', 'ru', 'sv',
]

export function buildMessages(catalogueModules, codes) {
  const catalogues = Object.assign({}, ...catalogueModules)
  const messages = {}
  for (const code of codes) {
    // A module that does not name its locale would silently leave a language empty.
    if (!Object.hasOwn(catalogues, code)) throw new Error('locale missing in messages')
    messages[code] = catalogues[code]
  }
  return messages
}

export const messages = buildMessages(modules, localeCodes)
