export default {
  sv: {
    connection_issue: 'Anslutningsproblem',
    connection_lost: 'Anslutningen bröts, försöker ansluta igen...',
    app: {
      logo_alt: 'Teknik från Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Ny förtroendeman',
        },
        existing_trustee: {
          header: 'Anslut igen som förtroendeman',
        },
        unknown: {
          header: 'Okänd vy',
        },
      },
    },
    menu: {
      register: 'Registrera dig som förtroendeman',
      reconnect: 'Anslut igen som förtroendeman',
      reset_app: 'Starta om',
    },
    toasts: {
      waiting: 'Väntar',
      and_more: 'Och {count} uppgifter till pågår...',
      submitting_result: 'Skickar resultatet',
      delivering_cryptograms: 'Levererar kryptogram',
      task_complete: 'Klar',
      progress_aria: 'Uppgiftens förlopp',
      progress: {
        mixing: 'Blandar',
        proving_mix: 'Validerar blandningen',
        decrypting: 'Dekrypterar',
        proving_decryption: 'Validerar dekrypteringen',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: 'Anslut till valet',
          subtitle: 'Välj plats för förtroendemannanyckeln',
        },
        trustees: {
          title: 'Förtroendemän',
          subtitle: 'Alla förtroendemän måste vara anslutna',
        },
        compute_keys: {
          title: 'Tröskelceremoni',
          subtitle: 'Den kryptografiska processen startar',
        },
        ceremony_successful: {
          title: 'Ceremonin är klar',
          subtitle: 'Delnycklarna är fördelade',
        },
      },
      existing_trustee: {
        reconnect: {
          title: 'Anslut till valet',
          subtitle: 'Hitta förtroendemannanyckeln',
        },
        participate: {
          title: 'Delta som förtroendeman',
          subtitle: 'Genomför resultatceremonier',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Alla omröstningsomgångar',
          subtitle: 'Få en översikt över valet',
        },
        status: {
          voting_in_progress: 'Röstning pågår',
          voting_not_in_progress: 'Röstning pågår inte',
          mixing_and_decrypting: 'Blandning och dekryptering',
          result_ready: 'Resultatet är klart',
          result_visible: 'Resultatet är synligt',
          vr_scheduled: 'Schemalagd',
        },
      },
    },
    root: {
      description: 'Att vara förtroendeman i ett val är ovärderligt eftersom det säkerställer integritet, öppenhet och förtroende för den demokratiska processen — din roll skyddar folkets röst.\n',
      register_trustee: 'Registrera dig som förtroendeman',
      existing_trustee: 'Befintlig förtroendeman',
    },
    registration: {
      title: 'Anslut till valet och välj plats för din förtroendemannanyckel',
      description: 'Ange först koden som du fick via e-post. Klicka sedan på knappen för att välja en plats på din enhet där förtroendemannanyckeln ska sparas.',
      information_header: 'Förtroendemannanyckelns fil förklarad',
      information: 'Din förtroendemannanyckelfil är avgörande för säkerheten i valprocessen. Den innehåller din kryptografiska identitet som förtroendeman, i form av en förtroendemannanyckel som skapas under tröskelceremonin. Under resultatceremonin används filen, tillsammans med de andra förtroendemännens filer, för att beräkna valresultatet korrekt. Förvara förtroendemannanyckelfilen säkert och privat, eftersom valets integritet beror på den.',
      form: {
        invitation_code_placeholder: 'Ange inbjudningskoden',
      },
      actions: {
        connect: 'Anslut och välj plats',
        connect_loading: 'Ansluter...',
      },
    },
    trustees: {
      title: 'Förtroendemän',
      subtitle: 'Förtroendemän',
      loading: 'Läser in...',
      description: 'Du är nu ansluten till valet.\nVäntar på att alla andra förtroendemän ska ansluta och att ett minsta antal förtroendemän ska fastställas.\n',
    },
    threshold_ceremony: {
      title: 'Tröskelceremoni',
      description: 'Systemet krypterar nu krypteringsnyckeln och delar upp den mellan alla förtroendemän.',
      generating_polynomial: 'Genererar polynom',
      generating_secret: 'Genererar och skickar hemliga delandelar',
      computing_key: 'Beräknar lokal dekrypteringsnyckel',
      progress: '{n} av {total}',
    },
    ceremony_successful: {
      title: 'Ceremonin lyckades',
      ceremony_finished: 'Tröskelceremonin har slutförts',
      backup: {
        title: 'Gör en säkerhetskopia',
        subtitle: 'Kopiera förtroendemannanyckeln till ett USB-minne och förvara det säkert.',
        location: 'Du hittar den här: ',
        suggestion: 'Håll .trustee-key-filerna privata, även efter att valet är avslutat.',
      },
      actions: {
        close_app: 'Jag är klar och redo att stänga programmet',
      },
    },
    reconnect: {
      title: 'Hitta din förtroendemannanyckel',
      description: 'Hitta din förtroendemannanyckel för att ansluta till ett val igen.',
      information_header: 'Förtroendemannanyckelns fil förklarad',
      information: 'Din förtroendemannanyckelfil är avgörande för säkerheten i valprocessen. Den innehåller din kryptografiska identitet som förtroendeman, i form av en förtroendemannanyckel som skapas under tröskelceremonin. Under resultatceremonin används filen, tillsammans med de andra förtroendemännens filer, för att beräkna valresultatet korrekt. Förvara förtroendemannanyckelfilen säkert och privat, eftersom valets integritet beror på den.',
      selected_file: 'Plats för vald fil:',
      actions: {
        connect: 'Anslut igen',
        connect_loading: 'Ansluter igen...',
        browse_file: 'Bläddra efter förtroendemannanyckelfilen för att ansluta',
        uploading: 'Laddar upp...',
      },
    },
    result: {
      title: 'Översikt över valet',
      description: 'Du är ansluten till valet och kan följa dess förlopp här.',
      vr_description: 'Den här sidan följer förloppet för en viss omröstningsomgång i valet.',
      trustees_present: '{n}/{total} förtroendemän är närvarande just nu',
    },
    connection_rejected: {
      title: 'Valideringen misslyckades',
      description_1: 'Den här nyckeln ger inte åtkomst till valet.',
      description_2: 'Om du tror att detta är ett fel kontaktar du valadministratören eller försöker med en annan nyckel.',
      retry: 'Försök igen med en annan nyckel',
      close: 'Stäng programmet',
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'Ett fel uppstod när valsedlarna dekrypterades.',
      },
      fetch_board: {
        bad_status: 'Servern returnerade ett ogiltigt svar när valsedlarna hämtades.',
        failed_to_read: 'Det gick inte att läsa valsedlarna från servern.',
        failed_to_send: 'Det gick inte att skicka begäran om att hämta valsedlarna.',
      },
      general_error: 'Ett oväntat fel uppstod. Läs in programmet igen.',
      mix: {
        mixing_failed: 'Ett fel uppstod när valsedlarna blandades.',
      },
      source: {
        application: 'Ett fel uppstod',
        decryption: 'Dekryptering',
        mixing: 'Blandning',
      },
      submit_decrypt: {
        bad_response: 'Servern returnerade ett ogiltigt svar efter att dekrypteringsresultatet skickats.',
        bad_url: 'URL:en för att skicka dekrypteringen är ogiltig.',
        request_failed: 'Det gick inte att skicka dekrypteringsresultatet.',
      },
      submit_mixing: {
        bad_response: 'Servern returnerade ett ogiltigt svar efter att blandningsresultatet skickats.',
        bad_url: 'URL:en för att skicka blandningen är ogiltig.',
        request_failed: 'Det gick inte att skicka blandningsresultatet.',
      },
      InvalidCharacterError: 'Anslutningskoden innehåller ogiltiga tecken.',
      SyntaxError: 'Anslutningskoden kan inte tolkas eftersom den är felaktig, skadad eller ofullständig.',
      MissingToken: 'Token saknas i anslutningskoden.',
      ConnectionRefused: 'Servern nekade anslutningen.',
      InvalidUrl: 'Valets URL saknas i anslutningskoden.',
      FileIncorrect: 'Filen du valde är inte en .trustee-key-fil.',
      FileEmpty: 'Nyckeln du valde är tom.',
      FileCorrupted: 'Nyckeln du valde är skadad.',
      FileIncomplete: 'Nyckeln du valde saknar information.',
    },
    components: {
      app_error: {
        dismiss: 'Stäng felet',
      },
      status_card: {
        no_name: 'Okänt namn',
        no_step: 'Okänt steg',
      },
      ceremony_successful_toast: {
        message: 'Tröskelceremonin lyckades',
      },
      voting_round: {
        ceremony_starting: 'Resultatceremonin startar...',
        voting_in_progress: 'Röstningen pågår',
        voting_closed: 'Röstningen pågår inte',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Läser in...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Expandera',
          aria_collapse: 'Fäll ihop',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Alternativ',
            group: 'Lista',
            count: 'Antal röster',
            comparative_figure: 'Jämförelsetal',
          },
          total_count: 'Totalt antal',
          summary: {
            seats: 'Mandat',
            distribution: 'Fördelningstal',
            elected: 'Vald',
            tied: 'Lika',
            null_votes: 'Ogiltiga röster',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Ogiltiga röster',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Placering',
            candidate: 'Kandidat',
            round_n: 'Omgång {n}',
          },
          summary: {
            seats: 'Mandat',
            distribution: 'Fördelningstal',
            elected: 'Vald',
            tied: 'Lika',
            null_votes: 'Ogiltiga röster',
            blank_votes: 'Blanka röster',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Mandat {n}',
          header: {
            candidate: 'Kandidat',
            round_n: 'Omgång {n}',
          },
          summary: {
            transfered_votes: 'Överförda röster från utslagna kandidater',
            exhausted: 'Uttömda valsedlar',
            not_included_count: 'Röster på valda kandidater som inte räknas för detta mandat',
            abstain: 'Avstår',
            total_votes: 'Totalt antal röster',
            quota: 'Kvot som krävs för att bli vald',
            null_votes: 'Ogiltiga röster',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Godkända filtyper:',
          primary: 'Dra och släpp en fil här',
          secondary: {
            start: 'eller',
            strong: 'bläddra efter en fil',
            end: 'på enheten',
          },
          release: 'Släpp för att lägga filerna här.',
          current: 'Nuvarande version:',
          uploading: 'Laddar upp:',
          alt_preview: 'Förhandsvisning av nuvarande bild',
          remove_file: 'Ta bort',
          download_file: 'Ladda ned',
        },
        KXDhondtSummary: {
          header: {
            party: 'Parti',
            seat_n: 'Mandat {n}',
          },
          summary: {
            distribution: 'Fördelningstal',
            seats: 'Totalt antal mandat',
            blank: 'Blanka röster',
            null_votes: 'Ogiltiga röster',
            seat_count: {
              no_seats: 'Inga mandat',
              one_seat: '1 mandat',
              n_seats: '{n} mandat',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Din roll:',
            mixer: 'Blandare',
            decrypter: 'Dekrypterare',
            observer: 'Observatör',
            all: 'Blandare och dekrypterare',
          },
          status: {
            label: 'Status:',
            initial: 'Initierar',
            mixing: 'Blandar',
            decrypting: 'Dekrypterar',
            mapping: 'Mappar',
            aggregating: 'Sammanställer',
            finished: 'Klar',
          },
          mixes: {
            label: 'Blandningar:',
          },
          decryptions: {
            label: 'Dekrypteringar:',
          },
          elapsed: {
            label: 'Förfluten tid:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Alternativ',
            option_image: 'Bild för alternativet',
          },
        },
      },
    },
    actions: {
      back: 'Tillbaka',
      close: 'Stäng',
    },
  },
}
