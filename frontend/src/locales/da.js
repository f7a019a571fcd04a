export default {
  da: {
    connection_issue: 'Forbindelsesproblem',
    connection_lost: 'Forbindelsen blev afbrudt, forsøger at genoprette...',
    app: {
      logo_alt: 'Teknologi fra Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Ny tillidsperson',
        },
        existing_trustee: {
          header: 'Genopret forbindelse som tillidsperson',
        },
        unknown: {
          header: 'Ukendt rute',
        },
      },
    },
    menu: {
      register: 'Tilmeld dig som tillidsperson',
      reconnect: 'Genopret forbindelse som tillidsperson',
      reset_app: 'Genstart',
    },
    toasts: {
      waiting: 'Venter',
      and_more: 'Og {count} opgaver mere er i gang...',
      submitting_result: 'Indsender resultatet',
      delivering_cryptograms: 'Leverer kryptogrammer',
      task_complete: 'Fuldført',
      progress_aria: 'Opgavens fremskridt',
      progress: {
        mixing: 'Blander',
        proving_mix: 'Validerer blandingen',
        decrypting: 'Dekrypterer',
        proving_decryption: 'Validerer dekrypteringen',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: 'Opret forbindelse til valget',
          subtitle: 'Vælg placering til tillidsnøglen',
        },
        trustees: {
          title: 'Tillidspersoner',
          subtitle: 'Alle tillidspersoner skal være forbundet',
        },
        compute_keys: {
          title: 'Tærskelceremoni',
          subtitle: 'Den kryptografiske proces starter',
        },
        ceremony_successful: {
          title: 'Ceremonien er afsluttet',
          subtitle: 'Delnøglerne er fordelt',
        },
      },
      existing_trustee: {
        reconnect: {
          title: 'Opret forbindelse til valget',
          subtitle: 'Find tillidsnøglen',
        },
        participate: {
          title: 'Deltag som tillidsperson',
          subtitle: 'Udfør resultatceremonier',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Alle afstemningsrunder',
          subtitle: 'Få overblik over valget',
        },
        status: {
          voting_in_progress: 'Afstemning i gang',
          voting_not_in_progress: 'Afstemningen er ikke i gang',
          mixing_and_decrypting: 'Blanding og dekryptering',
          result_ready: 'Resultatet er klar',
          result_visible: 'Resultatet er synligt',
          vr_scheduled: 'Planlagt',
        },
      },
    },
    root: {
      description: 'At være tillidsperson ved et valg er uvurderligt, fordi det sikrer integritet, gennemsigtighed og tillid til den demokratiske proces — din rolle beskytter folkets stemme.\n',
      register_trustee: 'Tilmeld dig som tillidsperson',
      existing_trustee: 'Eksisterende tillidsperson',
    },
    registration: {
      title: 'Opret forbindelse til valget, og vælg placering til din tillidsnøgle',
      description: 'Indtast først koden, du har modtaget via e-mail. Klik derefter på knappen for at vælge en placering på din enhed, hvor tillidsnøglen skal gemmes.',
      information_header: 'Tillidsnøglefilen forklaret',
      information: 'Din tillidsnøglefil er afgørende for sikkerheden i valgprocessen. Den indeholder din kryptografiske identitet som tillidsperson i form af en tillidsnøgle, der genereres under tærskelceremonien. Under resultatceremonien bruges filen sammen med de andre tillidspersoners filer til at beregne valgresultatet nøjagtigt. Opbevar tillidsnøglefilen sikkert og privat, da valgets integritet afhænger af den.',
      form: {
        invitation_code_placeholder: 'Indtast invitationskoden',
      },
      actions: {
        connect: 'Opret forbindelse og vælg placering',
        connect_loading: 'Opretter forbindelse...',
      },
    },
    trustees: {
      title: 'Tillidspersoner',
      subtitle: 'Tillidspersoner',
      loading: 'Indlæser...',
      description: 'Du har nu forbindelse til valget.\nVenter på, at alle andre tillidspersoner opretter forbindelse, og at et minimumsantal af tillidspersoner bliver fastsat.\n',
    },
    threshold_ceremony: {
      title: 'Tærskelceremoni',
      description: 'Systemet krypterer nu krypteringsnøglen og fordeler den mellem alle tillidspersonerne.',
      generating_polynomial: 'Genererer polynomium',
      generating_secret: 'Genererer og sender hemmelige delandele',
      computing_key: 'Beregner lokal dekrypteringsnøgle',
      progress: '{n} af {total}',
    },
    ceremony_successful: {
      title: 'Ceremonien lykkedes',
      ceremony_finished: 'Tærskelceremonien er afsluttet med succes',
      backup: {
        title: 'Tag en sikkerhedskopi',
        subtitle: 'Kopiér tillidsnøglen til et USB-drev, og opbevar det sikkert.',
        location: 'Du kan finde den her: ',
        suggestion: 'Hold .trustee-key-filerne private, også efter at valget er afsluttet.',
      },
      actions: {
        close_app: 'Jeg er færdig og klar til at lukke programmet',
      },
    },
    reconnect: {
      title: 'Find din tillidsnøgle',
      description: 'Find din tillidsnøgle for at genoprette forbindelsen til et valg.',
      information_header: 'Tillidsnøglefilen forklaret',
      information: 'Din tillidsnøglefil er afgørende for sikkerheden i valgprocessen. Den indeholder din kryptografiske identitet som tillidsperson i form af en tillidsnøgle, der genereres under tærskelceremonien. Under resultatceremonien bruges filen sammen med de andre tillidspersoners filer til at beregne valgresultatet nøjagtigt. Opbevar tillidsnøglefilen sikkert og privat, da valgets integritet afhænger af den.',
      selected_file: 'Placering af den valgte fil:',
      actions: {
        connect: 'Genopret forbindelse',
        connect_loading: 'Genopretter forbindelse...',
        browse_file: 'Find tillidsnøglefilen for at oprette forbindelse',
        uploading: 'Uploader...',
      },
    },
    result: {
      title: 'Valgoversigt',
      description: 'Du har forbindelse til valget og kan følge valgets forløb her.',
      vr_description: 'Denne side følger forløbet af en bestemt afstemningsrunde i dette valg.',
      trustees_present: '{n}/{total} tillidspersoner er til stede lige nu',
    },
    connection_rejected: {
      title: 'Valideringen mislykkedes',
      description_1: 'Denne nøgle giver ikke adgang til valget.',
      description_2: 'Hvis du mener, at der er tale om en fejl, så kontakt valgets administrator, eller prøv en anden nøgle.',
      retry: 'Prøv igen med en anden nøgle',
      close: 'Luk programmet',
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'Der opstod en fejl under dekrypteringen af stemmesedlerne.',
      },
      fetch_board: {
        bad_status: 'Serveren returnerede et ugyldigt svar under hentningen af stemmesedlerne.',
        failed_to_read: 'Stemmesedlerne kunne ikke læses fra serveren.',
        failed_to_send: 'Anmodningen om at hente stemmesedlerne kunne ikke sendes.',
      },
      general_error: 'Der opstod en uventet fejl. Genindlæs programmet.',
      mix: {
        mixing_failed: 'Der opstod en fejl under blandingen af stemmesedlerne.',
      },
      source: {
        application: 'Der opstod en fejl',
        decryption: 'Dekryptering',
        mixing: 'Blanding',
      },
      submit_decrypt: {
        bad_response: 'Serveren returnerede et ugyldigt svar, efter at dekrypteringsresultatet blev indsendt.',
        bad_url: "URL'en til indsendelse af dekrypteringen er ugyldig.",
        request_failed: 'Dekrypteringsresultatet kunne ikke indsendes.',
      },
      submit_mixing: {
        bad_response: 'Serveren returnerede et ugyldigt svar, efter at blandingsresultatet blev indsendt.',
        bad_url: "URL'en til indsendelse af blandingen er ugyldig.",
        request_failed: 'Blandingsresultatet kunne ikke indsendes.',
      },
      InvalidCharacterError: 'Forbindelseskoden indeholder ugyldige tegn.',
      SyntaxError: 'Forbindelseskoden kan ikke fortolkes, fordi den er forkert, beskadiget eller ufuldstændig.',
      MissingToken: 'Forbindelseskoden mangler tokenet.',
      ConnectionRefused: 'Serveren har afvist forbindelsen.',
      InvalidUrl: 'Forbindelseskoden mangler valgets URL.',
      FileIncorrect: 'Den valgte fil er ikke en .trustee-key-fil.',
      FileEmpty: 'Den valgte nøgle er tom.',
      FileCorrupted: 'Den valgte nøgle er beskadiget.',
      FileIncomplete: 'Den valgte nøgle mangler oplysninger.',
    },
    components: {
      app_error: {
        dismiss: 'Afvis fejlen',
      },
      status_card: {
        no_name: 'Ukendt navn',
        no_step: 'Ukendt trin',
      },
      ceremony_successful_toast: {
        message: 'Tærskelceremonien lykkedes',
      },
      voting_round: {
        ceremony_starting: 'Resultatceremonien starter...',
        voting_in_progress: 'Afstemningen er i gang',
        voting_closed: 'Afstemningen er ikke i gang',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Indlæser...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Udvid',
          aria_collapse: 'Skjul',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Valgmulighed',
            group: 'Liste',
            count: 'Antal stemmer',
            comparative_figure: 'Sammenligningstal',
          },
          total_count: 'Samlet antal',
          summary: {
            seats: 'Mandater',
            distribution: 'Fordelingstal',
            elected: 'Valgt',
            tied: 'Stemmelighed',
            null_votes: 'Ugyldige stemmer',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Ugyldige stemmer',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Placering',
            candidate: 'Kandidat',
            round_n: 'Runde {n}',
          },
          summary: {
            seats: 'Mandater',
            distribution: 'Fordelingstal',
            elected: 'Valgt',
            tied: 'Stemmelighed',
            null_votes: 'Ugyldige stemmer',
            blank_votes: 'Blanke stemmer',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Mandat {n}',
          header: {
            candidate: 'Kandidat',
            round_n: 'Runde {n}',
          },
          summary: {
            transfered_votes: 'Overførte stemmer fra udelukkede kandidater',
            exhausted: 'Udtømte stemmesedler',
            not_included_count: 'Stemmer på valgte kandidater, der ikke indgår i optællingen for dette mandat',
            abstain: 'Undlader at stemme',
            total_votes: 'Samlet antal stemmer',
            quota: 'Kvote, der kræves for at blive valgt',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Tilladte filtyper:',
          primary: 'Træk og slip en fil her',
          secondary: {
            start: 'eller',
            strong: 'gennemse filer',
            end: 'fra enheden',
          },
          release: 'Slip for at lægge filerne her.',
          current: 'Nuværende version:',
          uploading: 'Uploader:',
          alt_preview: 'Forhåndsvisning af det nuværende billede',
        },
        KXDhondtSummary: {
          header: {
            party: 'Parti',
            seat_n: 'Mandat {n}',
          },
          summary: {
            distribution: 'Fordelingstal',
            seats: 'Mandater i alt',
            blank: 'Blanke stemmer',
            null_votes: 'Ugyldige stemmer',
            seat_count: {
              no_seats: 'Ingen mandater',
              one_seat: '1 mandat',
              n_seats: '{n} mandater',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Din rolle:',
            mixer: 'Blander',
            decrypter: 'Dekrypterer',
            observer: 'Observatør',
            all: 'Blander og dekrypterer',
          },
          status: {
            label: 'Status:',
            initial: 'Initialiserer',
            mixing: 'Blander',
            decrypting: 'Dekrypterer',
            mapping: 'Tilknytter',
            aggregating: 'Samler',
            finished: 'Færdig',
          },
          mixes: {
            label: 'Blandinger:',
          },
          decryptions: {
            label: 'Dekrypteringer:',
          },
          elapsed: {
            label: 'Forløbet tid:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Valgmulighed',
            option_image: 'Billede af valgmulighed',
          },
        },
      },
    },
    actions: {
      back: 'Tilbage',
      close: 'Luk',
    },
  },
}
