export default {
  it: {
    connection_issue: 'Problema di connessione',
    connection_lost: 'Connessione persa, tentativo di riconnessione...',
    app: {
      logo_alt: 'Tecnologia di Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Nuovo garante',
        },
        existing_trustee: {
          header: 'Riconnettiti come garante',
        },
        unknown: {
          header: 'Percorso sconosciuto',
        },
      },
    },
    menu: {
      register: 'Registrati come garante',
      reconnect: 'Riconnettiti come garante',
      reset_app: 'Riavvia',
    },
    toasts: {
      waiting: 'In attesa',
      and_more: 'E altre {count} attività in corso...',
      submitting_result: 'Invio del risultato',
      delivering_cryptograms: 'Consegna dei crittogrammi',
      task_complete: 'Completato',
      progress: {
        mixing: 'Mescolamento',
        proving_mix: 'Convalida del mescolamento',
        decrypting: 'Decifratura',
        proving_decryption: 'Convalida della decifratura',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: "Connettiti all'elezione",
          subtitle: 'Scegli dove salvare la chiave del garante',
        },
        trustees: {
          title: 'Garanti',
          subtitle: 'Tutti i garanti devono essere connessi',
        },
        compute_keys: {
          title: 'Cerimonia di soglia',
          subtitle: 'Il processo crittografico si avvia',
        },
        ceremony_successful: {
          title: 'Cerimonia conclusa',
          subtitle: 'Le chiavi parziali sono state distribuite',
        },
      },
      existing_trustee: {
        reconnect: {
          title: "Connettiti all'elezione",
          subtitle: 'Individua la chiave del garante',
        },
        participate: {
          title: 'Partecipa come garante',
          subtitle: 'Esegui le cerimonie dei risultati',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Tutte le tornate di voto',
          subtitle: "Visualizza la panoramica dell'elezione",
        },
        status: {
          voting_in_progress: 'Votazione in corso',
          voting_not_in_progress: 'La votazione non è in corso',
          mixing_and_decrypting: 'Mescolamento e decifratura',
          result_ready: 'Il risultato è pronto',
          result_visible: 'Il risultato è visibile',
          vr_scheduled: 'Programmata',
        },
      },
    },
    root: {
      description: "Essere garante di un'elezione è prezioso perché assicura integrità, trasparenza e fiducia nel processo democratico — il tuo ruolo protegge la voce dei cittadini.\n",
      register_trustee: 'Registrati come garante',
      existing_trustee: 'Garante esistente',
    },
    registration: {
      title: "Connettiti all'elezione e scegli dove salvare la tua chiave del garante",
      description: 'Per prima cosa, inserisci il codice ricevuto via email. Poi fai clic sul pulsante per scegliere una posizione sul tuo dispositivo in cui salvare la chiave del garante.',
      information_header: 'Il file della chiave del garante spiegato',
      information: "Il file della chiave del garante è fondamentale per la sicurezza del processo elettorale. Contiene la tua identità crittografica di garante, sotto forma di una chiave del garante generata durante la cerimonia di soglia. Durante la cerimonia dei risultati, questo file, insieme a quelli degli altri garanti, servirà a calcolare con precisione il risultato dell'elezione. Conserva il file della chiave del garante in modo sicuro e riservato, perché l'integrità dell'elezione dipende da esso.",
      form: {
        invitation_code_placeholder: 'Inserisci il codice di invito',
      },
      actions: {
        connect: 'Connetti e scegli la posizione',
        connect_loading: 'Connessione in corso...',
      },
    },
    trustees: {
      title: 'Garanti',
      subtitle: 'Garanti',
      loading: 'Caricamento...',
      description: "Ora sei connesso all'elezione.\nIn attesa che tutti gli altri garanti si connettano e che venga stabilito il numero minimo di garanti necessari.\n",
    },
    threshold_ceremony: {
      title: 'Cerimonia di soglia',
      description: 'Il sistema sta cifrando la chiave di cifratura e la sta suddividendo tra tutti i garanti.',
      generating_polynomial: 'Generazione del polinomio',
      generating_secret: 'Generazione e invio delle quote segrete parziali',
      computing_key: 'Calcolo della chiave di decifratura locale',
      progress: '{n} di {total}',
    },
    ceremony_successful: {
      title: 'Cerimonia riuscita',
      ceremony_finished: 'La cerimonia di soglia si è conclusa con successo',
      backup: {
        title: 'Fai una copia di sicurezza',
        subtitle: 'Copia la chiave del garante su una chiavetta USB e conservala al sicuro.',
        location: 'La trovi qui: ',
        suggestion: "Mantieni riservati i file .trustee-key, anche dopo la conclusione dell'elezione.",
      },
      actions: {
        close_app: "Ho finito e sono pronto a chiudere l'applicazione",
      },
    },
    reconnect: {
      title: 'Individua la tua chiave del garante',
      description: "Individua la tua chiave del garante per riconnetterti a un'elezione.",
      information_header: 'Il file della chiave del garante spiegato',
      information: "Il file della chiave del garante è fondamentale per la sicurezza del processo elettorale. Contiene la tua identità crittografica di garante, sotto forma di una chiave del garante generata durante la cerimonia di soglia. Durante la cerimonia dei risultati, questo file, insieme a quelli degli altri garanti, servirà a calcolare con precisione il risultato dell'elezione. Conserva il file della chiave del garante in modo sicuro e riservato, perché l'integrità dell'elezione dipende da esso.",
      selected_file: 'Posizione del file selezionato:',
      actions: {
        connect: 'Riconnetti',
        connect_loading: 'Riconnessione in corso...',
        browse_file: 'Cerca il file della chiave del garante per connetterti',
        uploading: 'Caricamento...',
      },
    },
    result: {
      title: "Panoramica dell'elezione",
      description: "Sei connesso all'elezione e qui puoi seguirne l'andamento.",
      vr_description: "Questa pagina segue l'andamento di una specifica tornata di voto di questa elezione.",
      trustees_present: '{n}/{total} garanti sono attualmente presenti',
    },
    connection_rejected: {
      title: 'Convalida non riuscita',
      description_1: "Questa chiave non consente l'accesso all'elezione.",
      description_2: "Se ritieni che si tratti di un errore, contatta il responsabile dell'elezione o prova con un'altra chiave.",
      retry: "Riprova con un'altra chiave",
      close: "Chiudi l'applicazione",
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'Si è verificato un errore durante la decifratura delle schede.',
      },
      fetch_board: {
        bad_status: 'Il server ha restituito una risposta non valida durante il recupero delle schede.',
        failed_to_read: 'Impossibile leggere le schede dal server.',
        failed_to_send: 'Impossibile inviare la richiesta di recupero delle schede.',
      },
      general_error: "Si è verificato un errore imprevisto. Ricarica l'applicazione.",
      mix: {
        mixing_failed: 'Si è verificato un errore durante il mescolamento delle schede.',
      },
      source: {
        application: 'Si è verificato un errore',
        decryption: 'Decifratura',
        mixing: 'Mescolamento',
      },
      submit_decrypt: {
        bad_response: "Il server ha restituito una risposta non valida dopo l'invio del risultato della decifratura.",
        bad_url: "L'URL di invio della decifratura non è valido.",
        request_failed: 'Impossibile inviare il risultato della decifratura.',
      },
      submit_mixing: {
        bad_response: "Il server ha restituito una risposta non valida dopo l'invio del risultato del mescolamento.",
        bad_url: "L'URL di invio del mescolamento non è valido.",
        request_failed: 'Impossibile inviare il risultato del mescolamento.',
      },
      InvalidCharacterError: 'Il codice di connessione contiene caratteri non validi.',
      SyntaxError: 'Il codice di connessione non può essere interpretato perché è errato, danneggiato o incompleto.',
      MissingToken: 'Nel codice di connessione manca il token.',
      ConnectionRefused: 'Il server ha rifiutato la connessione.',
      InvalidUrl: "Nel codice di connessione manca l'URL dell'elezione.",
      FileIncorrect: 'Il file selezionato non è un file .trustee-key.',
      FileEmpty: 'La chiave selezionata è vuota.',
      FileCorrupted: 'La chiave selezionata è danneggiata.',
      FileIncomplete: 'Nella chiave selezionata mancano delle informazioni.',
    },
    components: {
      app_error: {
        dismiss: "Ignora l'errore",
      },
      status_card: {
        no_name: 'Nome sconosciuto',
        no_step: 'Passaggio sconosciuto',
      },
      ceremony_successful_toast: {
        message: 'Cerimonia di soglia riuscita',
      },
      voting_round: {
        ceremony_starting: 'Avvio della cerimonia dei risultati...',
        voting_in_progress: 'La votazione è in corso',
        voting_closed: 'La votazione non è in corso',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Caricamento...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Espandi',
          aria_collapse: 'Comprimi',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Opzione',
            group: 'Lista',
            count: 'Numero di voti',
            comparative_figure: 'Cifra comparativa',
          },
          total_count: 'Totale',
          summary: {
            seats: 'Seggi',
            distribution: 'Quoziente di ripartizione',
            elected: 'Eletto',
            tied: 'Parità',
            null_votes: 'Voti nulli',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Voti nulli',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Posizione',
            candidate: 'Candidato',
            round_n: 'Turno {n}',
          },
          summary: {
            seats: 'Seggi',
            distribution: 'Quoziente di ripartizione',
            elected: 'Eletto',
            tied: 'Parità',
            null_votes: 'Voti nulli',
            blank_votes: 'Schede bianche',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Seggio {n}',
          header: {
            candidate: 'Candidato',
            round_n: 'Turno {n}',
          },
          summary: {
            transfered_votes: 'Voti trasferiti dai candidati eliminati',
            exhausted: 'Schede esaurite',
            not_included_count: 'Voti per candidati eletti non inclusi nel conteggio per questo seggio',
            abstain: 'Astensione',
            total_votes: 'Voti totali',
            quota: "Quota necessaria per l'elezione",
            null_votes: 'Voti nulli',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Tipi di file accettati:',
          primary: 'Trascina qui un file qualsiasi',
          secondary: {
            start: 'oppure',
            strong: 'sfoglia i file',
            end: 'dal dispositivo',
          },
          release: 'Rilascia per inserire qui i file.',
          current: 'Versione attuale:',
          uploading: 'Caricamento:',
          alt_preview: "Anteprima dell'immagine attuale",
          remove_file: 'Rimuovi',
          download_file: 'Scarica',
        },
        KXDhondtSummary: {
          header: {
            party: 'Partito',
            seat_n: 'Seggio {n}',
          },
          summary: {
            distribution: 'Quoziente di ripartizione',
            seats: 'Seggi totali',
            blank: 'Schede bianche',
            null_votes: 'Voti nulli',
            seat_count: {
              no_seats: 'Nessun seggio',
              one_seat: '1 seggio',
              n_seats: '{n} seggi',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Il tuo ruolo:',
            mixer: 'Mescolatore',
            decrypter: 'Decifratore',
            observer: 'Osservatore',
            all: 'Mescolatore e decifratore',
          },
          status: {
            label: 'Stato:',
            initial: 'Inizializzazione',
            mixing: 'Mescolamento',
            decrypting: 'Decifratura',
            mapping: 'Mappatura',
            aggregating: 'Aggregazione',
            finished: 'Completato',
          },
          mixes: {
            label: 'Mescolamenti:',
          },
          decryptions: {
            label: 'Decifrature:',
          },
          elapsed: {
            label: 'Tempo trascorso:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Opzione',
            option_image: "Immagine dell'opzione",
          },
        },
      },
    },
    actions: {
      back: 'Indietro',
      close: 'Chiudi',
    },
  },
}
