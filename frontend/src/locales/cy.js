export default {
  cy: {
    connection_issue: 'Problem cysylltu',
    connection_lost: 'Collwyd y cysylltiad, yn ceisio ailgysylltu...',
    app: {
      logo_alt: 'Technoleg gan Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Ymddiriedolwr newydd',
        },
        existing_trustee: {
          header: 'Ailgysylltu fel ymddiriedolwr',
        },
        unknown: {
          header: 'Llwybr anhysbys',
        },
      },
    },
    menu: {
      register: 'Cofrestru fel ymddiriedolwr',
      reconnect: 'Ailgysylltu fel ymddiriedolwr',
      reset_app: 'Ailgychwyn',
    },
    toasts: {
      waiting: 'Yn aros',
      and_more: 'Tasgau eraill ar waith: {count}...',
      submitting_result: "Yn cyflwyno'r canlyniad",
      delivering_cryptograms: 'Yn danfon cryptogramau',
      task_complete: "Wedi'i gwblhau",
      progress_aria: 'Cynnydd y dasg',
      progress: {
        mixing: 'Yn cymysgu',
        proving_mix: "Yn dilysu'r cymysgu",
        decrypting: 'Yn dadgryptio',
        proving_decryption: "Yn dilysu'r dadgryptio",
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: "Cysylltu â'r etholiad",
          subtitle: 'Dewis lleoliad ar gyfer yr allwedd ymddiriedolwr',
        },
        trustees: {
          title: 'Ymddiriedolwyr',
          subtitle: 'Rhaid i bob ymddiriedolwr fod wedi cysylltu',
        },
        compute_keys: {
          title: 'Seremoni drothwy',
          subtitle: "Mae'r broses gryptograffig yn cychwyn",
        },
        ceremony_successful: {
          title: "Seremoni wedi'i chwblhau",
          subtitle: "Mae'r allweddi rhannol wedi'u dosbarthu",
        },
      },
      existing_trustee: {
        reconnect: {
          title: "Cysylltu â'r etholiad",
          subtitle: "Dod o hyd i'r allwedd ymddiriedolwr",
        },
        participate: {
          title: 'Cymryd rhan fel ymddiriedolwr',
          subtitle: 'Cynnal seremonïau canlyniadau',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Pob rownd bleidleisio',
          subtitle: "Gweld trosolwg o'r etholiad",
        },
        status: {
          voting_in_progress: 'Pleidleisio ar waith',
          voting_not_in_progress: "Nid yw'r pleidleisio ar waith",
          mixing_and_decrypting: 'Cymysgu a dadgryptio',
          result_ready: "Mae'r canlyniad yn barod",
          result_visible: "Mae'r canlyniad i'w weld",
          vr_scheduled: "Wedi'i drefnu",
        },
      },
    },
    root: {
      description: 'Mae bod yn ymddiriedolwr mewn etholiad yn amhrisiadwy oherwydd ei fod yn sicrhau uniondeb, tryloywder ac ymddiriedaeth yn y broses ddemocrataidd — mae eich rôl yn diogelu llais y bobl.\n',
      register_trustee: 'Cofrestru fel ymddiriedolwr',
      existing_trustee: 'Ymddiriedolwr presennol',
    },
    registration: {
      title: "Cysylltwch â'r etholiad a dewiswch leoliad ar gyfer eich allwedd ymddiriedolwr",
      description: "Yn gyntaf, rhowch y cod a gawsoch drwy e-bost. Yna cliciwch y botwm i ddewis lleoliad ar eich dyfais i gadw'r allwedd ymddiriedolwr.",
      information_header: "Esbonio'r ffeil allwedd ymddiriedolwr",
      information: "Mae eich ffeil allwedd ymddiriedolwr yn hanfodol i ddiogelwch y broses etholiadol. Mae'n cynnwys eich hunaniaeth gryptograffig fel ymddiriedolwr, ar ffurf allwedd ymddiriedolwr a gynhyrchir yn ystod y seremoni drothwy. Yn ystod y seremoni canlyniadau, defnyddir y ffeil hon, ynghyd â ffeiliau'r ymddiriedolwyr eraill, i gyfrifo canlyniad yr etholiad yn fanwl gywir. Cadwch y ffeil allwedd ymddiriedolwr yn ddiogel ac yn breifat, gan fod uniondeb yr etholiad yn dibynnu arni.",
      form: {
        invitation_code_placeholder: 'Rhowch y cod gwahoddiad',
      },
      actions: {
        connect: 'Cysylltu a dewis lleoliad',
        connect_loading: 'Yn cysylltu...',
      },
    },
    trustees: {
      title: 'Ymddiriedolwyr',
      subtitle: 'Ymddiriedolwyr',
      loading: 'Yn llwytho...',
      description: "Rydych bellach wedi cysylltu â'r etholiad.\nYn aros i bob ymddiriedolwr arall gysylltu ac i isafswm nifer yr ymddiriedolwyr sydd eu hangen gael ei osod.\n",
    },
    threshold_ceremony: {
      title: 'Seremoni drothwy',
      description: "Mae'r system bellach yn amgryptio'r allwedd amgryptio ac yn ei rhannu rhwng yr holl ymddiriedolwyr.",
      generating_polynomial: 'Yn cynhyrchu polynomial',
      generating_secret: 'Yn cynhyrchu ac anfon cyfrannau cyfrinachol rhannol',
      computing_key: "Yn cyfrifo'r allwedd dadgryptio leol",
      progress: '{n} o {total}',
    },
    ceremony_successful: {
      title: 'Seremoni lwyddiannus',
      ceremony_finished: "Mae'r seremoni drothwy wedi'i chwblhau'n llwyddiannus",
      backup: {
        title: 'Gwnewch gopi wrth gefn',
        subtitle: "Copïwch yr allwedd ymddiriedolwr i yriant USB a'i chadw'n ddiogel.",
        location: 'Gallwch ddod o hyd iddi yma: ',
        suggestion: "Cadwch y ffeiliau .trustee-key yn breifat, hyd yn oed ar ôl i'r etholiad ddod i ben.",
      },
      actions: {
        close_app: "Rwyf wedi gorffen ac yn barod i gau'r rhaglen",
      },
    },
    reconnect: {
      title: "Dewch o hyd i'ch allwedd ymddiriedolwr",
      description: "Dewch o hyd i'ch allwedd ymddiriedolwr i ailgysylltu ag etholiad.",
      information_header: "Esbonio'r ffeil allwedd ymddiriedolwr",
      information: "Mae eich ffeil allwedd ymddiriedolwr yn hanfodol i ddiogelwch y broses etholiadol. Mae'n cynnwys eich hunaniaeth gryptograffig fel ymddiriedolwr, ar ffurf allwedd ymddiriedolwr a gynhyrchir yn ystod y seremoni drothwy. Yn ystod y seremoni canlyniadau, defnyddir y ffeil hon, ynghyd â ffeiliau'r ymddiriedolwyr eraill, i gyfrifo canlyniad yr etholiad yn fanwl gywir. Cadwch y ffeil allwedd ymddiriedolwr yn ddiogel ac yn breifat, gan fod uniondeb yr etholiad yn dibynnu arni.",
      selected_file: 'Lleoliad y ffeil a ddewiswyd:',
      actions: {
        connect: 'Ailgysylltu',
        connect_loading: 'Yn ailgysylltu...',
        browse_file: 'Pori am y ffeil allwedd ymddiriedolwr i gysylltu',
        uploading: 'Yn llwytho i fyny...',
      },
    },
    result: {
      title: "Trosolwg o'r etholiad",
      description: "Rydych wedi cysylltu â'r etholiad a gallwch ddilyn cynnydd yr etholiad yma.",
      vr_description: "Mae'r dudalen hon yn dilyn cynnydd rownd bleidleisio benodol yn yr etholiad hwn.",
      trustees_present: "Ymddiriedolwyr sy'n bresennol ar hyn o bryd: {n}/{total}",
    },
    connection_rejected: {
      title: 'Methodd y dilysu',
      description_1: "Nid yw'r allwedd hon yn rhoi mynediad i'r etholiad.",
      description_2: 'Os ydych yn credu bod hyn yn wall, cysylltwch â rheolwr yr etholiad neu rhowch gynnig ar allwedd wahanol.',
      retry: 'Rhoi cynnig arall gydag allwedd wahanol',
      close: "Cau'r rhaglen",
    },
    error_messages: {
      decrypt: {
        decrypting_failed: "Digwyddodd gwall wrth ddadgryptio'r papurau pleidleisio.",
      },
      fetch_board: {
        bad_status: 'Anfonodd y gweinydd ymateb annilys wrth nôl y papurau pleidleisio.',
        failed_to_read: "Methwyd darllen y papurau pleidleisio o'r gweinydd.",
        failed_to_send: 'Methwyd anfon y cais i nôl y papurau pleidleisio.',
      },
      general_error: 'Digwyddodd gwall annisgwyl. Ail-lwythwch y rhaglen.',
      mix: {
        mixing_failed: "Digwyddodd gwall wrth gymysgu'r papurau pleidleisio.",
      },
      source: {
        application: 'Digwyddodd gwall',
        decryption: 'Dadgryptio',
        mixing: 'Cymysgu',
      },
      submit_decrypt: {
        bad_response: 'Anfonodd y gweinydd ymateb annilys ar ôl cyflwyno canlyniad y dadgryptio.',
        bad_url: "Mae'r URL ar gyfer cyflwyno'r dadgryptio yn annilys.",
        request_failed: 'Methwyd cyflwyno canlyniad y dadgryptio.',
      },
      submit_mixing: {
        bad_response: 'Anfonodd y gweinydd ymateb annilys ar ôl cyflwyno canlyniad y cymysgu.',
        bad_url: "Mae'r URL ar gyfer cyflwyno'r cymysgu yn annilys.",
        request_failed: 'Methwyd cyflwyno canlyniad y cymysgu.',
      },
      InvalidCharacterError: "Mae'r cod cysylltu yn cynnwys nodau annilys.",
      SyntaxError: "Nid oes modd dehongli'r cod cysylltu oherwydd ei fod yn anghywir, wedi'i lygru neu'n anghyflawn.",
      MissingToken: "Mae'r tocyn ar goll o'r cod cysylltu.",
      ConnectionRefused: "Mae'r gweinydd wedi gwrthod y cysylltiad.",
      InvalidUrl: "Mae URL yr etholiad ar goll o'r cod cysylltu.",
      FileIncorrect: "Nid ffeil .trustee-key yw'r ffeil a ddewisoch.",
      FileEmpty: "Mae'r allwedd a ddewisoch yn wag.",
      FileCorrupted: "Mae'r allwedd a ddewisoch wedi'i llygru.",
      FileIncomplete: "Mae gwybodaeth ar goll o'r allwedd a ddewisoch.",
    },
    components: {
      app_error: {
        dismiss: "Diystyru'r gwall",
      },
      status_card: {
        no_name: 'Enw anhysbys',
        no_step: 'Cam anhysbys',
      },
      ceremony_successful_toast: {
        message: 'Seremoni drothwy lwyddiannus',
      },
      voting_round: {
        ceremony_starting: "Mae'r seremoni canlyniadau yn dechrau...",
        voting_in_progress: "Mae'r pleidleisio ar waith",
        voting_closed: "Nid yw'r pleidleisio ar waith",
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Yn llwytho...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Ehangu',
          aria_collapse: 'Cwympo',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Opsiwn',
            group: 'Rhestr',
            count: 'Nifer y pleidleisiau',
            comparative_figure: 'Ffigur cymharol',
          },
          total_count: 'Cyfanswm',
          summary: {
            seats: 'Seddi',
            distribution: 'Rhif dosbarthu',
            elected: "Wedi'i ethol",
            tied: 'Cyfartal',
            null_votes: 'Pleidleisiau di-rym',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Pleidleisiau di-rym',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Safle',
            candidate: 'Ymgeisydd',
            round_n: 'Rownd {n}',
          },
          summary: {
            seats: 'Seddi',
            distribution: 'Rhif dosbarthu',
            elected: "Wedi'i ethol",
            tied: 'Cyfartal',
            null_votes: 'Pleidleisiau di-rym',
            blank_votes: 'Pleidleisiau gwag',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Sedd {n}',
          header: {
            candidate: 'Ymgeisydd',
            round_n: 'Rownd {n}',
          },
          summary: {
            transfered_votes: 'Pleidleisiau a drosglwyddwyd gan ymgeiswyr a ddilëwyd',
            exhausted: "Papurau pleidleisio wedi'u dihysbyddu",
            not_included_count: 'Pleidleisiau i ymgeiswyr etholedig nas cynhwysir yn y cyfrif ar gyfer y sedd hon',
            abstain: 'Ymatal',
            total_votes: 'Cyfanswm y pleidleisiau',
            quota: 'Cwota sydd ei angen i gael eich ethol',
            null_votes: 'Pleidleisiau di-rym',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Mathau o ffeiliau a dderbynnir:',
          primary: 'Llusgwch a gollwng unrhyw ffeil yma',
          secondary: {
            start: 'neu',
            strong: 'porwch am ffeil',
            end: "o'r ddyfais",
          },
          release: 'Rhyddhewch i ollwng y ffeiliau yma.',
          current: 'Fersiwn bresennol:',
          uploading: 'Yn llwytho i fyny:',
          alt_preview: "Rhagolwg o'r ddelwedd bresennol",
          remove_file: 'Tynnu',
          download_file: 'Llwytho i lawr',
        },
        KXDhondtSummary: {
          header: {
            party: 'Plaid',
            seat_n: 'Sedd {n}',
          },
          summary: {
            distribution: 'Rhif dosbarthu',
            seats: 'Cyfanswm y seddi',
            blank: 'Pleidleisiau gwag',
            null_votes: 'Pleidleisiau di-rym',
            seat_count: {
              no_seats: 'Dim seddi',
              one_seat: '1 sedd',
              n_seats: 'Seddi: {n}',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Eich rôl:',
            mixer: 'Cymysgwr',
            decrypter: 'Dadgryptiwr',
            observer: 'Sylwedydd',
            all: 'Cymysgwr a dadgryptiwr',
          },
          status: {
            label: 'Statws:',
            initial: 'Yn cychwyn',
            mixing: 'Yn cymysgu',
            decrypting: 'Yn dadgryptio',
            mapping: 'Yn mapio',
            aggregating: 'Yn cyfuno',
            finished: 'Wedi gorffen',
          },
          mixes: {
            label: 'Cymysgiadau:',
          },
          decryptions: {
            label: 'Dadgryptiadau:',
          },
          elapsed: {
            label: 'Amser a aeth heibio:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Opsiwn',
            option_image: 'Delwedd yr opsiwn',
          },
        },
      },
    },
    actions: {
      back: 'Yn ôl',
      close: 'Cau',
    },
  },
}
