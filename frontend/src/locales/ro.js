export default {
  ro: {
    connection_issue: 'Problemă de conexiune',
    connection_lost: 'Conexiunea s-a pierdut, se încearcă reconectarea...',
    app: {
      logo_alt: 'Tehnologie oferită de Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Custode nou',
        },
        existing_trustee: {
          header: 'Reconectare ca custode',
        },
        unknown: {
          header: 'Rută necunoscută',
        },
      },
    },
    menu: {
      register: 'Înregistrare ca custode',
      reconnect: 'Reconectare ca custode',
      reset_app: 'Repornire',
    },
    toasts: {
      waiting: 'În așteptare',
      and_more: 'Alte sarcini în desfășurare: {count}...',
      submitting_result: 'Se trimite rezultatul',
      delivering_cryptograms: 'Se livrează criptogramele',
      task_complete: 'Finalizat',
      progress_aria: 'Progresul sarcinii',
      progress: {
        mixing: 'Amestecare',
        proving_mix: 'Se validează amestecarea',
        decrypting: 'Decriptare',
        proving_decryption: 'Se validează decriptarea',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: 'Conectare la alegeri',
          subtitle: 'Alegeți locația cheii de custode',
        },
        trustees: {
          title: 'Custozi',
          subtitle: 'Toți custozii trebuie să fie conectați',
        },
        compute_keys: {
          title: 'Ceremonia de prag',
          subtitle: 'Procesul criptografic pornește',
        },
        ceremony_successful: {
          title: 'Ceremonie încheiată',
          subtitle: 'Cheile parțiale sunt distribuite',
        },
      },
      existing_trustee: {
        reconnect: {
          title: 'Conectare la alegeri',
          subtitle: 'Localizați cheia de custode',
        },
        participate: {
          title: 'Participare ca custode',
          subtitle: 'Efectuați ceremoniile de rezultat',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Toate tururile de vot',
          subtitle: 'Vedeți prezentarea generală a alegerilor',
        },
        status: {
          voting_in_progress: 'Vot în desfășurare',
          voting_not_in_progress: 'Votul nu este în desfășurare',
          mixing_and_decrypting: 'Amestecare și decriptare',
          result_ready: 'Rezultatul este gata',
          result_visible: 'Rezultatul este vizibil',
          vr_scheduled: 'Programat',
        },
      },
    },
    root: {
      description: 'Rolul de custode al unor alegeri este neprețuit, deoarece asigură integritatea, transparența și încrederea în procesul democratic — rolul dumneavoastră protejează vocea oamenilor.\n',
      register_trustee: 'Înregistrare ca custode',
      existing_trustee: 'Custode existent',
    },
    registration: {
      title: 'Conectați-vă la alegeri și alegeți locația cheii dumneavoastră de custode',
      description: 'Mai întâi, introduceți codul primit prin e-mail. Apoi faceți clic pe buton pentru a alege o locație pe dispozitiv în care să salvați cheia de custode.',
      information_header: 'Fișierul cheii de custode, pe scurt',
      information: 'Fișierul cheii dumneavoastră de custode este esențial pentru securitatea procesului electoral. Acesta conține identitatea dumneavoastră criptografică de custode, sub forma unei chei de custode generate în timpul ceremoniei de prag. În timpul ceremoniei de rezultat, acest fișier, împreună cu cele ale celorlalți custozi, va fi folosit pentru a calcula exact rezultatul alegerilor. Vă rugăm să păstrați fișierul cheii de custode în siguranță și în mod confidențial, deoarece integritatea alegerilor depinde de acesta.',
      form: {
        invitation_code_placeholder: 'Introduceți codul de invitație',
      },
      actions: {
        connect: 'Conectare și alegerea locației',
        connect_loading: 'Se conectează...',
      },
    },
    trustees: {
      title: 'Custozi',
      subtitle: 'Custozi',
      loading: 'Se încarcă...',
      description: 'Acum sunteți conectat la alegeri.\nSe așteaptă conectarea tuturor celorlalți custozi și stabilirea numărului minim de custozi necesari.\n',
    },
    threshold_ceremony: {
      title: 'Ceremonia de prag',
      description: 'Sistemul criptează acum cheia de criptare și o împarte între toți custozii.',
      generating_polynomial: 'Se generează polinomul',
      generating_secret: 'Se generează și se trimit părțile secrete parțiale',
      computing_key: 'Se calculează cheia locală de decriptare',
      progress: '{n} din {total}',
    },
    ceremony_successful: {
      title: 'Ceremonie reușită',
      ceremony_finished: 'Ceremonia de prag s-a încheiat cu succes',
      backup: {
        title: 'Faceți o copie de rezervă',
        subtitle: 'Copiați cheia de custode pe un stick USB și păstrați-l în siguranță.',
        location: 'O găsiți aici: ',
        suggestion: 'Păstrați confidențiale fișierele .trustee-key, chiar și după încheierea alegerilor.',
      },
      actions: {
        close_app: 'Am terminat și pot închide aplicația',
      },
    },
    reconnect: {
      title: 'Localizați cheia dumneavoastră de custode',
      description: 'Localizați cheia de custode pentru a vă reconecta la alegeri.',
      information_header: 'Fișierul cheii de custode, pe scurt',
      information: 'Fișierul cheii dumneavoastră de custode este esențial pentru securitatea procesului electoral. Acesta conține identitatea dumneavoastră criptografică de custode, sub forma unei chei de custode generate în timpul ceremoniei de prag. În timpul ceremoniei de rezultat, acest fișier, împreună cu cele ale celorlalți custozi, va fi folosit pentru a calcula exact rezultatul alegerilor. Vă rugăm să păstrați fișierul cheii de custode în siguranță și în mod confidențial, deoarece integritatea alegerilor depinde de acesta.',
      selected_file: 'Locația fișierului selectat:',
      actions: {
        connect: 'Reconectare',
        connect_loading: 'Se reconectează...',
        browse_file: 'Căutați fișierul cheii de custode pentru conectare',
        uploading: 'Se încarcă...',
      },
    },
    result: {
      title: 'Prezentarea alegerilor',
      description: 'Sunteți conectat la alegeri și puteți urmări aici desfășurarea lor.',
      vr_description: 'Această pagină urmărește desfășurarea unui anumit tur de vot din cadrul acestor alegeri.',
      trustees_present: 'Custozi prezenți în acest moment: {n}/{total}',
    },
    connection_rejected: {
      title: 'Validarea a eșuat',
      description_1: 'Această cheie nu oferă acces la alegeri.',
      description_2: 'Dacă credeți că este o eroare, contactați responsabilul alegerilor sau încercați o altă cheie.',
      retry: 'Încercați din nou cu o altă cheie',
      close: 'Închideți aplicația',
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'A apărut o eroare la decriptarea buletinelor de vot.',
      },
      fetch_board: {
        bad_status: 'Serverul a returnat un răspuns nevalid la preluarea buletinelor de vot.',
        failed_to_read: 'Buletinele de vot nu au putut fi citite de pe server.',
        failed_to_send: 'Cererea de preluare a buletinelor de vot nu a putut fi trimisă.',
      },
      general_error: 'A apărut o eroare neașteptată. Vă rugăm să reîncărcați aplicația.',
      mix: {
        mixing_failed: 'A apărut o eroare la amestecarea buletinelor de vot.',
      },
      source: {
        application: 'A apărut o eroare',
        decryption: 'Decriptare',
        mixing: 'Amestecare',
      },
      submit_decrypt: {
        bad_response: 'Serverul a returnat un răspuns nevalid după trimiterea rezultatului decriptării.',
        bad_url: 'Adresa URL de trimitere a decriptării nu este validă.',
        request_failed: 'Rezultatul decriptării nu a putut fi trimis.',
      },
      submit_mixing: {
        bad_response: 'Serverul a returnat un răspuns nevalid după trimiterea rezultatului amestecării.',
        bad_url: 'Adresa URL de trimitere a amestecării nu este validă.',
        request_failed: 'Rezultatul amestecării nu a putut fi trimis.',
      },
      InvalidCharacterError: 'Codul de conexiune conține caractere nevalide.',
      SyntaxError: 'Codul de conexiune nu poate fi interpretat deoarece este incorect, deteriorat sau incomplet.',
      MissingToken: 'Tokenul lipsește din codul de conexiune.',
      ConnectionRefused: 'Serverul a refuzat conexiunea.',
      InvalidUrl: 'Adresa URL a alegerilor lipsește din codul de conexiune.',
      FileIncorrect: 'Fișierul selectat nu este un fișier .trustee-key.',
      FileEmpty: 'Cheia selectată este goală.',
      FileCorrupted: 'Cheia selectată este deteriorată.',
      FileIncomplete: 'Din cheia selectată lipsesc informații.',
    },
    components: {
      app_error: {
        dismiss: 'Închideți eroarea',
      },
      status_card: {
        no_name: 'Nume necunoscut',
        no_step: 'Pas necunoscut',
      },
      ceremony_successful_toast: {
        message: 'Ceremonia de prag a reușit',
      },
      voting_round: {
        ceremony_starting: 'Ceremonia de rezultat începe...',
        voting_in_progress: 'Votul este în desfășurare',
        voting_closed: 'Votul nu este în desfășurare',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Se încarcă...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Extindere',
          aria_collapse: 'Restrângere',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Opțiune',
            group: 'Listă',
            count: 'Număr de voturi',
            comparative_figure: 'Cifră comparativă',
          },
          total_count: 'Total',
          summary: {
            seats: 'Mandate',
            distribution: 'Număr de repartizare',
            elected: 'Ales',
            tied: 'La egalitate',
            null_votes: 'Voturi nule',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Voturi nule',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Poziție',
            candidate: 'Candidat',
            round_n: 'Runda {n}',
          },
          summary: {
            seats: 'Mandate',
            distribution: 'Număr de repartizare',
            elected: 'Ales',
            tied: 'La egalitate',
            null_votes: 'Voturi nule',
            blank_votes: 'Voturi albe',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Mandatul {n}',
          header: {
            candidate: 'Candidat',
            round_n: 'Runda {n}',
          },
          summary: {
            transfered_votes: 'Voturi transferate de la candidații eliminați',
            exhausted: 'Buletine epuizate',
            not_included_count: 'Voturi pentru candidații aleși neincluse în numărătoarea pentru acest mandat',
            abstain: 'Abținere',
            total_votes: 'Total voturi',
            quota: 'Cota necesară pentru alegere',
            null_votes: 'Voturi nule',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Tipuri de fișiere acceptate:',
          primary: 'Trageți și plasați aici orice fișier',
          secondary: {
            start: 'sau',
            strong: 'căutați un fișier',
            end: 'pe dispozitiv',
          },
          release: 'Eliberați pentru a plasa fișierele aici.',
          current: 'Versiunea curentă:',
          uploading: 'Se încarcă:',
          alt_preview: 'Previzualizarea imaginii curente',
          remove_file: 'Eliminare',
          download_file: 'Descărcare',
        },
        KXDhondtSummary: {
          header: {
            party: 'Partid',
            seat_n: 'Mandatul {n}',
          },
          summary: {
            distribution: 'Număr de repartizare',
            seats: 'Total mandate',
            blank: 'Voturi albe',
            null_votes: 'Voturi nule',
            seat_count: {
              no_seats: 'Niciun mandat',
              one_seat: '1 mandat',
              n_seats: 'Mandate: {n}',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Rolul dumneavoastră:',
            mixer: 'Amestecător',
            decrypter: 'Decriptor',
            observer: 'Observator',
            all: 'Amestecător și decriptor',
          },
          status: {
            label: 'Stare:',
            initial: 'Inițializare',
            mixing: 'Amestecare',
            decrypting: 'Decriptare',
            mapping: 'Asociere',
            aggregating: 'Agregare',
            finished: 'Finalizat',
          },
          mixes: {
            label: 'Amestecări:',
          },
          decryptions: {
            label: 'Decriptări:',
          },
          elapsed: {
            label: 'Timp scurs:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Opțiune',
            option_image: 'Imaginea opțiunii',
          },
        },
      },
    },
    actions: {
      back: 'Înapoi',
      close: 'Închidere',
    },
  },
}
