export default {
  ca: {
    connection_issue: 'Problema de connexió',
    connection_lost: "S'ha perdut la connexió, s'està intentant reconnectar...",
    app: {
      logo_alt: 'Tecnologia de Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Nou custodi',
        },
        existing_trustee: {
          header: 'Torna a connectar-te com a custodi',
        },
        unknown: {
          header: 'Ruta desconeguda',
        },
      },
    },
    menu: {
      register: "Registra't com a custodi",
      reconnect: 'Torna a connectar-te com a custodi',
      reset_app: 'Reinicia',
    },
    toasts: {
      waiting: 'En espera',
      and_more: 'I {count} tasques més en curs...',
      submitting_result: "S'està enviant el resultat",
      delivering_cryptograms: "S'estan lliurant els criptogrames",
      task_complete: 'Completat',
      progress_aria: 'Progrés de la tasca',
      progress: {
        mixing: 'Barrejant',
        proving_mix: 'Validant la barreja',
        decrypting: 'Desxifrant',
        proving_decryption: 'Validant el desxifratge',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: "Connecta't a l'elecció",
          subtitle: 'Tria la ubicació de la clau de custodi',
        },
        trustees: {
          title: 'Custodis',
          subtitle: "Tots els custodis han d'estar connectats",
        },
        compute_keys: {
          title: 'Cerimònia de llindar',
          subtitle: "S'inicia el procés criptogràfic",
        },
        ceremony_successful: {
          title: 'Cerimònia finalitzada',
          subtitle: 'Les claus parcials estan distribuïdes',
        },
      },
      existing_trustee: {
        reconnect: {
          title: "Connecta't a l'elecció",
          subtitle: 'Localitza la clau de custodi',
        },
        participate: {
          title: 'Participa com a custodi',
          subtitle: 'Fes les cerimònies de resultats',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Totes les rondes de votació',
          subtitle: "Consulta el resum de l'elecció",
        },
        status: {
          voting_in_progress: 'Votació en curs',
          voting_not_in_progress: 'La votació no està en curs',
          mixing_and_decrypting: 'Barreja i desxifratge',
          result_ready: 'El resultat està a punt',
          result_visible: 'El resultat és visible',
          vr_scheduled: 'Programada',
        },
      },
    },
    root: {
      description: "Ser custodi d'una elecció és de valor incalculable, perquè garanteix la integritat, la transparència i la confiança en el procés democràtic — el teu paper protegeix la veu del poble.\n",
      register_trustee: "Registra't com a custodi",
      existing_trustee: 'Custodi existent',
    },
    registration: {
      title: "Connecta't a l'elecció i tria la ubicació de la teva clau de custodi",
      description: 'Primer, introdueix el codi que has rebut per correu electrònic. Després, fes clic al botó per triar una ubicació al teu dispositiu on desar la clau de custodi.',
      information_header: 'El fitxer de clau de custodi, explicat',
      information: "El teu fitxer de clau de custodi és essencial per a la seguretat del procés electoral. Conté la teva identitat criptogràfica de custodi, en forma d'una clau de custodi generada durant la cerimònia de llindar. Durant la cerimònia de resultats, aquest fitxer, juntament amb els dels altres custodis, s'utilitzarà per calcular amb exactitud el resultat de l'elecció. Desa el fitxer de clau de custodi de manera segura i privada, ja que la integritat de l'elecció en depèn.",
      form: {
        invitation_code_placeholder: "Introdueix el codi d'invitació",
      },
      actions: {
        connect: 'Connecta i tria la ubicació',
        connect_loading: "S'està connectant...",
      },
    },
    trustees: {
      title: 'Custodis',
      subtitle: 'Custodis',
      loading: "S'està carregant...",
      description: "Ara estàs connectat a l'elecció.\nS'està esperant que es connectin tots els altres custodis i que s'estableixi el nombre mínim de custodis necessaris.\n",
    },
    threshold_ceremony: {
      title: 'Cerimònia de llindar',
      description: 'El sistema està xifrant la clau de xifratge i repartint-la entre tots els custodis.',
      generating_polynomial: "S'està generant el polinomi",
      generating_secret: "S'estan generant i enviant les parts secretes parcials",
      computing_key: "S'està calculant la clau de desxifratge local",
      progress: '{n} de {total}',
    },
    ceremony_successful: {
      title: 'Cerimònia completada amb èxit',
      ceremony_finished: 'La cerimònia de llindar ha finalitzat correctament',
      backup: {
        title: 'Fes una còpia de seguretat',
        subtitle: 'Copia la clau de custodi en una memòria USB i guarda-la en un lloc segur.',
        location: 'La pots trobar aquí: ',
        suggestion: "Mantén privats els fitxers .trustee-key, fins i tot després que l'elecció hagi acabat.",
      },
      actions: {
        close_app: "He acabat i puc tancar l'aplicació",
      },
    },
    reconnect: {
      title: 'Localitza la teva clau de custodi',
      description: 'Localitza la teva clau de custodi per tornar a connectar-te a una elecció.',
      information_header: 'El fitxer de clau de custodi, explicat',
      information: "El teu fitxer de clau de custodi és essencial per a la seguretat del procés electoral. Conté la teva identitat criptogràfica de custodi, en forma d'una clau de custodi generada durant la cerimònia de llindar. Durant la cerimònia de resultats, aquest fitxer, juntament amb els dels altres custodis, s'utilitzarà per calcular amb exactitud el resultat de l'elecció. Desa el fitxer de clau de custodi de manera segura i privada, ja que la integritat de l'elecció en depèn.",
      selected_file: 'Ubicació del fitxer seleccionat:',
      actions: {
        connect: 'Torna a connectar',
        connect_loading: "S'està tornant a connectar...",
        browse_file: 'Cerca el fitxer de clau de custodi per connectar-te',
        uploading: "S'està pujant...",
      },
    },
    result: {
      title: "Resum de l'elecció",
      description: "Estàs connectat a l'elecció i pots seguir-ne el progrés aquí.",
      vr_description: "Aquesta pàgina segueix el progrés d'una ronda de votació concreta d'aquesta elecció.",
      trustees_present: '{n}/{total} custodis són presents en aquest moment',
    },
    connection_rejected: {
      title: 'La validació ha fallat',
      description_1: "Aquesta clau no dona accés a l'elecció.",
      description_2: "Si creus que es tracta d'un error, posa't en contacte amb el responsable de l'elecció o prova amb una altra clau.",
      retry: 'Torna-ho a provar amb una altra clau',
      close: "Tanca l'aplicació",
    },
    error_messages: {
      decrypt: {
        decrypting_failed: "S'ha produït un error en desxifrar les paperetes.",
      },
      fetch_board: {
        bad_status: 'El servidor ha retornat una resposta no vàlida en obtenir les paperetes.',
        failed_to_read: "No s'han pogut llegir les paperetes del servidor.",
        failed_to_send: "No s'ha pogut enviar la sol·licitud per obtenir les paperetes.",
      },
      general_error: "S'ha produït un error inesperat. Torna a carregar l'aplicació.",
      mix: {
        mixing_failed: "S'ha produït un error en barrejar les paperetes.",
      },
      source: {
        application: "S'ha produït un error",
        decryption: 'Desxifratge',
        mixing: 'Barreja',
      },
      submit_decrypt: {
        bad_response: "El servidor ha retornat una resposta no vàlida després d'enviar el resultat del desxifratge.",
        bad_url: "L'URL d'enviament del desxifratge no és vàlid.",
        request_failed: "No s'ha pogut enviar el resultat del desxifratge.",
      },
      submit_mixing: {
        bad_response: "El servidor ha retornat una resposta no vàlida després d'enviar el resultat de la barreja.",
        bad_url: "L'URL d'enviament de la barreja no és vàlid.",
        request_failed: "No s'ha pogut enviar el resultat de la barreja.",
      },
      InvalidCharacterError: 'El codi de connexió conté caràcters no vàlids.',
      SyntaxError: 'El codi de connexió no es pot interpretar perquè és incorrecte, està malmès o està incomplet.',
      MissingToken: 'Falta el testimoni al codi de connexió.',
      ConnectionRefused: 'El servidor ha rebutjat la connexió.',
      InvalidUrl: "Falta l'URL de l'elecció al codi de connexió.",
      FileIncorrect: 'El fitxer seleccionat no és un fitxer .trustee-key.',
      FileEmpty: 'La clau seleccionada està buida.',
      FileCorrupted: 'La clau seleccionada està malmesa.',
      FileIncomplete: 'A la clau seleccionada li falta informació.',
    },
    components: {
      app_error: {
        dismiss: "Descarta l'error",
      },
      status_card: {
        no_name: 'Nom desconegut',
        no_step: 'Pas desconegut',
      },
      ceremony_successful_toast: {
        message: 'Cerimònia de llindar completada amb èxit',
      },
      voting_round: {
        ceremony_starting: "S'està iniciant la cerimònia de resultats...",
        voting_in_progress: 'La votació està en curs',
        voting_closed: 'La votació no està en curs',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: "S'està carregant...",
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Desplega',
          aria_collapse: 'Plega',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Opció',
            group: 'Llista',
            count: 'Nombre de vots',
            comparative_figure: 'Xifra comparativa',
          },
          total_count: 'Recompte total',
          summary: {
            seats: 'Escons',
            distribution: 'Nombre de repartiment',
            elected: 'Elegit',
            tied: 'Empat',
            null_votes: 'Vots nuls',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Vots nuls',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Posició',
            candidate: 'Candidat',
            round_n: 'Ronda {n}',
          },
          summary: {
            seats: 'Escons',
            distribution: 'Nombre de repartiment',
            elected: 'Elegit',
            tied: 'Empat',
            null_votes: 'Vots nuls',
            blank_votes: 'Vots en blanc',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Escó {n}',
          header: {
            candidate: 'Candidat',
            round_n: 'Ronda {n}',
          },
          summary: {
            transfered_votes: 'Vots transferits de candidats eliminats',
            exhausted: 'Paperetes esgotades',
            not_included_count: "Vots a candidats elegits no inclosos en el recompte d'aquest escó",
            abstain: 'Abstenció',
            total_votes: 'Total de vots',
            quota: 'Quota necessària per ser elegit',
            null_votes: 'Vots nuls',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Tipus de fitxer acceptats:',
          primary: 'Arrossega i deixa anar qualsevol fitxer aquí',
          secondary: {
            start: 'o',
            strong: 'cerca un fitxer',
            end: 'al dispositiu',
          },
          release: 'Deixa anar per col·locar els fitxers aquí.',
          current: 'Versió actual:',
          uploading: "S'està pujant:",
          alt_preview: 'Previsualització de la imatge actual',
          remove_file: 'Elimina',
          download_file: 'Baixa',
        },
        KXDhondtSummary: {
          header: {
            party: 'Partit',
            seat_n: 'Escó {n}',
          },
          summary: {
            distribution: 'Nombre de repartiment',
            seats: "Total d'escons",
            blank: 'Vots en blanc',
            null_votes: 'Vots nuls',
            seat_count: {
              no_seats: 'Cap escó',
              one_seat: '1 escó',
              n_seats: '{n} escons',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'El teu rol:',
            mixer: 'Barrejador',
            decrypter: 'Desxifrador',
            observer: 'Observador',
            all: 'Barrejador i desxifrador',
          },
          status: {
            label: 'Estat:',
            initial: "S'està inicialitzant",
            mixing: 'Barrejant',
            decrypting: 'Desxifrant',
            mapping: 'Assignant',
            aggregating: 'Agregant',
            finished: 'Finalitzat',
          },
          mixes: {
            label: 'Barreges:',
          },
          decryptions: {
            label: 'Desxifratges:',
          },
          elapsed: {
            label: 'Temps transcorregut:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Opció',
            option_image: "Imatge de l'opció",
          },
        },
      },
    },
    actions: {
      back: 'Enrere',
      close: 'Tanca',
    },
  },
}
