export default {
  fr: {
    connection_issue: 'Problème de connexion',
    connection_lost: 'Connexion perdue, tentative de reconnexion...',
    app: {
      logo_alt: 'Technologie de Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Nouveau dépositaire',
        },
        existing_trustee: {
          header: 'Se reconnecter en tant que dépositaire',
        },
        unknown: {
          header: 'Route inconnue',
        },
      },
    },
    menu: {
      register: "S'inscrire en tant que dépositaire",
      reconnect: 'Se reconnecter en tant que dépositaire',
      reset_app: 'Redémarrer',
    },
    toasts: {
      waiting: 'En attente',
      and_more: 'Et {count} autres tâches en cours...',
      submitting_result: 'Envoi du résultat',
      delivering_cryptograms: 'Livraison des cryptogrammes',
      task_complete: 'Terminé',
      progress_aria: 'Progression de la tâche',
      progress: {
        mixing: 'Mélange',
        proving_mix: 'Validation du mélange',
        decrypting: 'Déchiffrement',
        proving_decryption: 'Validation du déchiffrement',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: "Se connecter à l'élection",
          subtitle: "Choisir l'emplacement de la clé de dépositaire",
        },
        trustees: {
          title: 'Dépositaires',
          subtitle: 'Tous les dépositaires doivent être connectés',
        },
        compute_keys: {
          title: 'Cérémonie de seuil',
          subtitle: 'Le processus cryptographique démarre',
        },
        ceremony_successful: {
          title: 'Cérémonie terminée',
          subtitle: 'Les clés partielles sont distribuées',
        },
      },
      existing_trustee: {
        reconnect: {
          title: "Se connecter à l'élection",
          subtitle: 'Localiser la clé de dépositaire',
        },
        participate: {
          title: 'Participer en tant que dépositaire',
          subtitle: 'Effectuer les cérémonies de résultat',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Tous les tours de scrutin',
          subtitle: "Obtenir une vue d'ensemble de l'élection",
        },
        status: {
          voting_in_progress: 'Vote en cours',
          voting_not_in_progress: "Le vote n'est pas en cours",
          mixing_and_decrypting: 'Mélange et déchiffrement',
          result_ready: 'Le résultat est prêt',
          result_visible: 'Le résultat est visible',
          vr_scheduled: 'Planifié',
        },
      },
    },
    root: {
      description: "Être dépositaire d'une élection est inestimable, car cela garantit l'intégrité, la transparence et la confiance dans le processus démocratique — votre rôle protège la voix du peuple.\n",
      register_trustee: "S'inscrire en tant que dépositaire",
      existing_trustee: 'Dépositaire existant',
    },
    registration: {
      title: "Connectez-vous à l'élection et choisissez l'emplacement de votre clé de dépositaire",
      description: "Saisissez d'abord le code reçu par e-mail. Cliquez ensuite sur le bouton pour choisir un emplacement sur votre appareil où enregistrer la clé de dépositaire.",
      information_header: 'Le fichier de clé de dépositaire expliqué',
      information: "Votre fichier de clé de dépositaire est essentiel à la sécurité du processus électoral. Il contient votre identité cryptographique de dépositaire, sous la forme d'une clé de dépositaire générée pendant la cérémonie de seuil. Pendant la cérémonie de résultat, ce fichier, avec ceux des autres dépositaires, servira à calculer avec exactitude le résultat de l'élection. Veuillez conserver le fichier de clé de dépositaire en lieu sûr et en toute confidentialité, car l'intégrité de l'élection en dépend.",
      form: {
        invitation_code_placeholder: "Saisissez le code d'invitation",
      },
      actions: {
        connect: "Se connecter et choisir l'emplacement",
        connect_loading: 'Connexion en cours...',
      },
    },
    trustees: {
      title: 'Dépositaires',
      subtitle: 'Dépositaires',
      loading: 'Chargement...',
      description: "Vous êtes maintenant connecté à l'élection.\nEn attente de la connexion de tous les autres dépositaires et de la définition du nombre minimal de dépositaires requis.\n",
    },
    threshold_ceremony: {
      title: 'Cérémonie de seuil',
      description: 'Le système chiffre maintenant la clé de chiffrement et la répartit entre tous les dépositaires.',
      generating_polynomial: 'Génération du polynôme',
      generating_secret: 'Génération et envoi des parts secrètes partielles',
      computing_key: 'Calcul de la clé de déchiffrement locale',
      progress: '{n} sur {total}',
    },
    ceremony_successful: {
      title: 'Cérémonie réussie',
      ceremony_finished: "La cérémonie de seuil s'est terminée avec succès",
      backup: {
        title: 'Faites une sauvegarde',
        subtitle: 'Copiez la clé de dépositaire sur une clé USB et conservez-la en lieu sûr.',
        location: 'Vous la trouverez ici : ',
        suggestion: "Gardez les fichiers .trustee-key confidentiels, même après la fin de l'élection.",
      },
      actions: {
        close_app: "J'ai terminé et je suis prêt à fermer l'application",
      },
    },
    reconnect: {
      title: 'Localisez votre clé de dépositaire',
      description: 'Localisez votre clé de dépositaire pour vous reconnecter à une élection.',
      information_header: 'Le fichier de clé de dépositaire expliqué',
      information: "Votre fichier de clé de dépositaire est essentiel à la sécurité du processus électoral. Il contient votre identité cryptographique de dépositaire, sous la forme d'une clé de dépositaire générée pendant la cérémonie de seuil. Pendant la cérémonie de résultat, ce fichier, avec ceux des autres dépositaires, servira à calculer avec exactitude le résultat de l'élection. Veuillez conserver le fichier de clé de dépositaire en lieu sûr et en toute confidentialité, car l'intégrité de l'élection en dépend.",
      selected_file: 'Emplacement du fichier sélectionné :',
      actions: {
        connect: 'Se reconnecter',
        connect_loading: 'Reconnexion en cours...',
        browse_file: 'Rechercher le fichier de clé de dépositaire pour se connecter',
        uploading: 'Téléversement...',
      },
    },
    result: {
      title: "Vue d'ensemble de l'élection",
      description: "Vous êtes connecté à l'élection et pouvez suivre ici son déroulement.",
      vr_description: "Cette page suit le déroulement d'un tour de scrutin précis de cette élection.",
      trustees_present: '{n}/{total} dépositaires sont actuellement présents',
    },
    connection_rejected: {
      title: 'Échec de la validation',
      description_1: "Cette clé ne donne pas accès à l'élection.",
      description_2: "Si vous pensez qu'il s'agit d'une erreur, veuillez contacter le responsable de l'élection ou essayer une autre clé.",
      retry: 'Réessayer avec une autre clé',
      close: "Fermer l'application",
    },
    error_messages: {
      decrypt: {
        decrypting_failed: "Une erreur s'est produite lors du déchiffrement des bulletins.",
      },
      fetch_board: {
        bad_status: 'Le serveur a renvoyé une réponse non valide lors de la récupération des bulletins.',
        failed_to_read: 'Impossible de lire les bulletins depuis le serveur.',
        failed_to_send: "Impossible d'envoyer la demande de récupération des bulletins.",
      },
      general_error: "Une erreur inattendue s'est produite. Veuillez recharger l'application.",
      mix: {
        mixing_failed: "Une erreur s'est produite lors du mélange des bulletins.",
      },
      source: {
        application: "Une erreur s'est produite",
        decryption: 'Déchiffrement',
        mixing: 'Mélange',
      },
      submit_decrypt: {
        bad_response: "Le serveur a renvoyé une réponse non valide après l'envoi du résultat du déchiffrement.",
        bad_url: "L'URL d'envoi du déchiffrement n'est pas valide.",
        request_failed: "Impossible d'envoyer le résultat du déchiffrement.",
      },
      submit_mixing: {
        bad_response: "Le serveur a renvoyé une réponse non valide après l'envoi du résultat du mélange.",
        bad_url: "L'URL d'envoi du mélange n'est pas valide.",
        request_failed: "Impossible d'envoyer le résultat du mélange.",
      },
      InvalidCharacterError: 'Le code de connexion contient des caractères non valides.',
      SyntaxError: 'Le code de connexion ne peut pas être analysé, car il est incorrect, corrompu ou incomplet.',
      MissingToken: 'Le jeton est absent du code de connexion.',
      ConnectionRefused: 'Le serveur a refusé la connexion.',
      InvalidUrl: "L'URL de l'élection est absente du code de connexion.",
      FileIncorrect: "Le fichier sélectionné n'est pas un fichier .trustee-key.",
      FileEmpty: 'La clé sélectionnée est vide.',
      FileCorrupted: 'La clé sélectionnée est corrompue.',
      FileIncomplete: 'Il manque des informations dans la clé sélectionnée.',
    },
    components: {
      app_error: {
        dismiss: "Ignorer l'erreur",
      },
      status_card: {
        no_name: 'Nom inconnu',
        no_step: 'Étape inconnue',
      },
      ceremony_successful_toast: {
        message: 'Cérémonie de seuil réussie',
      },
      voting_round: {
        ceremony_starting: 'Démarrage de la cérémonie de résultat...',
        voting_in_progress: 'Le vote est en cours',
        voting_closed: "Le vote n'est pas en cours",
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Chargement...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Déplier',
          aria_collapse: 'Replier',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Option',
            group: 'Liste',
            count: 'Nombre de voix',
            comparative_figure: 'Chiffre comparatif',
          },
          total_count: 'Total',
          summary: {
            seats: 'Sièges',
            distribution: 'Quotient de répartition',
            elected: 'Élu',
            tied: 'À égalité',
            null_votes: 'Votes nuls',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Votes nuls',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Rang',
            candidate: 'Candidat',
            round_n: 'Tour {n}',
          },
          summary: {
            seats: 'Sièges',
            distribution: 'Quotient de répartition',
            elected: 'Élu',
            tied: 'À égalité',
            null_votes: 'Votes nuls',
            blank_votes: 'Votes blancs',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Siège {n}',
          header: {
            candidate: 'Candidat',
            round_n: 'Tour {n}',
          },
          summary: {
            transfered_votes: 'Voix transférées des candidats éliminés',
            exhausted: 'Bulletins épuisés',
            not_included_count: 'Voix pour des candidats élus non comptées pour ce siège',
            abstain: 'Abstention',
            total_votes: 'Total des voix',
            quota: 'Quota nécessaire pour être élu',
            null_votes: 'Votes nuls',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Types de fichiers acceptés :',
          primary: 'Glissez-déposez un fichier ici',
          secondary: {
            start: 'ou',
            strong: 'parcourez les fichiers',
            end: "de l'appareil",
          },
          release: 'Relâchez pour déposer les fichiers ici.',
          current: 'Version actuelle :',
          uploading: 'Téléversement :',
          alt_preview: "Aperçu de l'image actuelle",
          remove_file: 'Supprimer',
          download_file: 'Télécharger',
        },
        KXDhondtSummary: {
          header: {
            party: 'Parti',
            seat_n: 'Siège {n}',
          },
          summary: {
            distribution: 'Quotient de répartition',
            seats: 'Total des sièges',
            blank: 'Votes blancs',
            null_votes: 'Votes nuls',
            seat_count: {
              no_seats: 'Aucun siège',
              one_seat: '1 siège',
              n_seats: '{n} sièges',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Votre rôle :',
            mixer: 'Mélangeur',
            decrypter: 'Déchiffreur',
            observer: 'Observateur',
            all: 'Mélangeur et déchiffreur',
          },
          status: {
            label: 'Statut :',
            initial: 'Initialisation',
            mixing: 'Mélange',
            decrypting: 'Déchiffrement',
            mapping: 'Mise en correspondance',
            aggregating: 'Agrégation',
            finished: 'Terminé',
          },
          mixes: {
            label: 'Mélanges :',
          },
          decryptions: {
            label: 'Déchiffrements :',
          },
          elapsed: {
            label: 'Temps écoulé :',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Option',
            option_image: "Image de l'option",
          },
        },
      },
    },
    actions: {
      back: 'Retour',
      close: 'Fermer',
    },
  },
}
