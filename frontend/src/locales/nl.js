export default {
  nl: {
    connection_issue: 'Verbindingsprobleem',
    connection_lost: 'Verbinding verbroken, opnieuw verbinden...',
    app: {
      logo_alt: 'Technologie door Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Nieuwe trustee',
        },
        existing_trustee: {
          header: 'Opnieuw verbinden als trustee',
        },
        unknown: {
          header: 'Onbekende route',
        },
      },
    },
    menu: {
      register: 'Registreren als trustee',
      reconnect: 'Opnieuw verbinden als trustee',
      reset_app: 'Opnieuw starten',
    },
    toasts: {
      waiting: 'Wachten',
      and_more: 'En nog {count} lopende taken...',
      submitting_result: 'Resultaat indienen',
      delivering_cryptograms: 'Cryptogrammen afleveren',
      task_complete: 'Voltooid',
      progress_aria: 'Voortgang van de taak',
      progress: {
        mixing: 'Mengen',
        proving_mix: 'Menging valideren',
        decrypting: 'Ontsleutelen',
        proving_decryption: 'Ontsleuteling valideren',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: 'Verbinden met de verkiezing',
          subtitle: 'Locatie voor de trustee-sleutel kiezen',
        },
        trustees: {
          title: 'Trustees',
          subtitle: 'Alle trustees moeten verbonden zijn',
        },
        compute_keys: {
          title: 'Drempelceremonie',
          subtitle: 'Cryptografisch proces wordt gestart',
        },
        ceremony_successful: {
          title: 'Ceremonie voltooid',
          subtitle: 'Deelsleutels zijn verdeeld',
        },
      },
      existing_trustee: {
        reconnect: {
          title: 'Verbinden met de verkiezing',
          subtitle: 'Trustee-sleutel zoeken',
        },
        participate: {
          title: 'Deelnemen als trustee',
          subtitle: 'Resultaatceremonies uitvoeren',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Alle stemrondes',
          subtitle: 'Overzicht van de verkiezing bekijken',
        },
        status: {
          voting_in_progress: 'Stemming bezig',
          voting_not_in_progress: 'Er wordt niet gestemd',
          mixing_and_decrypting: 'Mengen en ontsleutelen',
          result_ready: 'Resultaat is klaar',
          result_visible: 'Resultaat is zichtbaar',
          vr_scheduled: 'Gepland',
        },
      },
    },
    root: {
      description: 'Trustee zijn bij een verkiezing is van onschatbare waarde, omdat het de integriteit, de transparantie en het vertrouwen in het democratische proces waarborgt — uw rol beschermt de stem van het volk.\n',
      register_trustee: 'Registreren als trustee',
      existing_trustee: 'Bestaande trustee',
    },
    registration: {
      title: 'Verbind met de verkiezing en kies een locatie voor uw trustee-sleutel',
      description: 'Voer eerst de code in die u per e-mail hebt ontvangen. Klik daarna op de knop om een locatie op uw apparaat te kiezen waar de trustee-sleutel wordt opgeslagen.',
      information_header: 'Het trustee-sleutelbestand uitgelegd',
      information: 'Uw trustee-sleutelbestand is van cruciaal belang voor de veiligheid van het verkiezingsproces. Het bevat uw cryptografische identiteit als trustee, in de vorm van een trustee-sleutel die tijdens de drempelceremonie wordt gegenereerd. Tijdens de resultaatceremonie wordt dit bestand, samen met die van de andere trustees, gebruikt om de verkiezingsuitslag nauwkeurig te berekenen. Bewaar het trustee-sleutelbestand veilig en vertrouwelijk, want de integriteit van de verkiezing hangt ervan af.',
      form: {
        invitation_code_placeholder: 'Voer de uitnodigingscode in',
      },
      actions: {
        connect: 'Verbinden en locatie kiezen',
        connect_loading: 'Verbinden...',
      },
    },
    trustees: {
      title: 'Trustees',
      subtitle: 'Trustees',
      loading: 'Laden...',
      description: 'U bent nu verbonden met de verkiezing.\nEr wordt gewacht tot alle andere trustees verbonden zijn en het minimaal benodigde aantal trustees is vastgesteld.\n',
    },
    threshold_ceremony: {
      title: 'Drempelceremonie',
      description: 'Het systeem versleutelt nu de versleutelingssleutel en verdeelt die over alle trustees.',
      generating_polynomial: 'Polynoom genereren',
      generating_secret: 'Geheime deelaandelen genereren en versturen',
      computing_key: 'Lokale ontsleutelingssleutel berekenen',
      progress: '{n} van {total}',
    },
    ceremony_successful: {
      title: 'Ceremonie geslaagd',
      ceremony_finished: 'De drempelceremonie is met succes afgerond',
      backup: {
        title: 'Maak een back-up',
        subtitle: 'Kopieer de trustee-sleutel naar een USB-stick en bewaar die veilig.',
        location: 'U vindt hem hier: ',
        suggestion: 'Houd de .trustee-key-bestanden vertrouwelijk, ook nadat de verkiezing is afgelopen.',
      },
      actions: {
        close_app: 'Ik ben klaar en wil de applicatie sluiten',
      },
    },
    reconnect: {
      title: 'Zoek uw trustee-sleutel',
      description: 'Zoek uw trustee-sleutel om opnieuw verbinding te maken met een verkiezing.',
      information_header: 'Het trustee-sleutelbestand uitgelegd',
      information: 'Uw trustee-sleutelbestand is van cruciaal belang voor de veiligheid van het verkiezingsproces. Het bevat uw cryptografische identiteit als trustee, in de vorm van een trustee-sleutel die tijdens de drempelceremonie wordt gegenereerd. Tijdens de resultaatceremonie wordt dit bestand, samen met die van de andere trustees, gebruikt om de verkiezingsuitslag nauwkeurig te berekenen. Bewaar het trustee-sleutelbestand veilig en vertrouwelijk, want de integriteit van de verkiezing hangt ervan af.',
      selected_file: 'Locatie van het geselecteerde bestand:',
      actions: {
        connect: 'Opnieuw verbinden',
        connect_loading: 'Opnieuw verbinden...',
        browse_file: 'Trustee-sleutelbestand zoeken om te verbinden',
        uploading: 'Uploaden...',
      },
    },
    result: {
      title: 'Verkiezingsoverzicht',
      description: 'U bent verbonden met de verkiezing en kunt hier de voortgang ervan volgen.',
      vr_description: 'Deze pagina volgt de voortgang van een bepaalde stemronde binnen deze verkiezing.',
      trustees_present: '{n}/{total} trustees zijn momenteel aanwezig',
    },
    connection_rejected: {
      title: 'Validatie mislukt',
      description_1: 'Deze sleutel geeft geen toegang tot de verkiezing.',
      description_2: 'Denkt u dat dit een fout is, neem dan contact op met de verkiezingsbeheerder of probeer een andere sleutel.',
      retry: 'Opnieuw proberen met een andere sleutel',
      close: 'Applicatie sluiten',
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'Er is een fout opgetreden bij het ontsleutelen van de stembiljetten.',
      },
      fetch_board: {
        bad_status: 'De server gaf een ongeldig antwoord bij het ophalen van de stembiljetten.',
        failed_to_read: 'De stembiljetten konden niet van de server worden gelezen.',
        failed_to_send: 'Het verzoek om de stembiljetten op te halen kon niet worden verzonden.',
      },
      general_error: 'Er is een onverwachte fout opgetreden. Laad de applicatie opnieuw.',
      mix: {
        mixing_failed: 'Er is een fout opgetreden bij het mengen van de stembiljetten.',
      },
      source: {
        application: 'Er is een fout opgetreden',
        decryption: 'Ontsleuteling',
        mixing: 'Menging',
      },
      submit_decrypt: {
        bad_response: 'De server gaf een ongeldig antwoord na het indienen van het ontsleutelingsresultaat.',
        bad_url: 'De URL voor het indienen van de ontsleuteling is ongeldig.',
        request_failed: 'Het ontsleutelingsresultaat kon niet worden ingediend.',
      },
      submit_mixing: {
        bad_response: 'De server gaf een ongeldig antwoord na het indienen van het mengresultaat.',
        bad_url: 'De URL voor het indienen van de menging is ongeldig.',
        request_failed: 'Het mengresultaat kon niet worden ingediend.',
      },
      InvalidCharacterError: 'De verbindingscode bevat ongeldige tekens.',
      SyntaxError: 'De verbindingscode kan niet worden gelezen omdat hij onjuist, beschadigd of onvolledig is.',
      MissingToken: 'Het token ontbreekt in de verbindingscode.',
      ConnectionRefused: 'De server heeft de verbinding geweigerd.',
      InvalidUrl: 'De URL van de verkiezing ontbreekt in de verbindingscode.',
      FileIncorrect: 'Het geselecteerde bestand is geen .trustee-key-bestand.',
      FileEmpty: 'De geselecteerde sleutel is leeg.',
      FileCorrupted: 'De geselecteerde sleutel is beschadigd.',
      FileIncomplete: 'In de geselecteerde sleutel ontbreekt informatie.',
    },
    components: {
      app_error: {
        dismiss: 'Fout sluiten',
      },
      status_card: {
        no_name: 'Onbekende naam',
        no_step: 'Onbekende stap',
      },
      ceremony_successful_toast: {
        message: 'Drempelceremonie geslaagd',
      },
      voting_round: {
        ceremony_starting: 'Resultaatceremonie begint...',
        voting_in_progress: 'De stemming is bezig',
        voting_closed: 'Er wordt niet gestemd',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Laden...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Uitklappen',
          aria_collapse: 'Inklappen',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Optie',
            group: 'Lijst',
            count: 'Aantal stemmen',
            comparative_figure: 'Vergelijkingscijfer',
          },
          total_count: 'Totaal',
          summary: {
            seats: 'Zetels',
            distribution: 'Verdeelgetal',
            elected: 'Gekozen',
            tied: 'Gelijkspel',
            null_votes: 'Ongeldige stemmen',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Ongeldige stemmen',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Positie',
            candidate: 'Kandidaat',
            round_n: 'Ronde {n}',
          },
          summary: {
            seats: 'Zetels',
            distribution: 'Verdeelgetal',
            elected: 'Gekozen',
            tied: 'Gelijkspel',
            null_votes: 'Ongeldige stemmen',
            blank_votes: 'Blanco stemmen',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Zetel {n}',
          header: {
            candidate: 'Kandidaat',
            round_n: 'Ronde {n}',
          },
          summary: {
            transfered_votes: 'Overgedragen stemmen van afgevallen kandidaten',
            exhausted: 'Uitgeputte stembiljetten',
            not_included_count: 'Stemmen op gekozen kandidaten die niet meetellen voor deze zetel',
            abstain: 'Onthouding',
            total_votes: 'Totaal aantal stemmen',
            quota: 'Benodigde quota om gekozen te worden',
            null_votes: 'Ongeldige stemmen',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Toegestane bestandstypen:',
          primary: 'Sleep een bestand hierheen',
          secondary: {
            start: 'of',
            strong: 'blader naar een bestand',
            end: 'op het apparaat',
          },
          release: 'Laat los om de bestanden hier neer te zetten.',
          current: 'Huidige versie:',
          uploading: 'Uploaden:',
          alt_preview: 'Voorbeeld van de huidige afbeelding',
          remove_file: 'Verwijderen',
          download_file: 'Downloaden',
        },
        KXDhondtSummary: {
          header: {
            party: 'Partij',
            seat_n: 'Zetel {n}',
          },
          summary: {
            distribution: 'Verdeelgetal',
            seats: 'Totaal aantal zetels',
            blank: 'Blanco stemmen',
            null_votes: 'Ongeldige stemmen',
            seat_count: {
              no_seats: 'Geen zetels',
              one_seat: '1 zetel',
              n_seats: '{n} zetels',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Uw rol:',
            mixer: 'Menger',
            decrypter: 'Ontsleutelaar',
            observer: 'Waarnemer',
            all: 'Menger en ontsleutelaar',
          },
          status: {
            label: 'Status:',
            initial: 'Initialiseren',
            mixing: 'Mengen',
            decrypting: 'Ontsleutelen',
            mapping: 'Toewijzen',
            aggregating: 'Samenvoegen',
            finished: 'Voltooid',
          },
          mixes: {
            label: 'Mengingen:',
          },
          decryptions: {
            label: 'Ontsleutelingen:',
          },
          elapsed: {
            label: 'Verstreken:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Optie',
            option_image: 'Afbeelding van de optie',
          },
        },
      },
    },
    actions: {
      back: 'Terug',
      close: 'Sluiten',
    },
  },
}
