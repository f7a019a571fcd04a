export default {
  de: {
    connection_issue: 'Verbindungsproblem',
    connection_lost: 'Verbindung verloren, neuer Verbindungsversuch...',
    app: {
      logo_alt: 'Technologie von Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Neuer Treuhänder',
        },
        existing_trustee: {
          header: 'Als Treuhänder erneut verbinden',
        },
        unknown: {
          header: 'Unbekannte Route',
        },
      },
    },
    menu: {
      register: 'Als Treuhänder registrieren',
      reconnect: 'Als Treuhänder erneut verbinden',
      reset_app: 'Neu starten',
    },
    toasts: {
      waiting: 'Warten',
      and_more: 'Und {count} weitere laufende Aufgaben...',
      submitting_result: 'Ergebnis wird übermittelt',
      delivering_cryptograms: 'Kryptogramme werden übermittelt',
      task_complete: 'Abgeschlossen',
      progress_aria: 'Aufgabenfortschritt',
      progress: {
        mixing: 'Mischen',
        proving_mix: 'Mischung wird validiert',
        decrypting: 'Entschlüsseln',
        proving_decryption: 'Entschlüsselung wird validiert',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: 'Mit der Wahl verbinden',
          subtitle: 'Speicherort für den Treuhänderschlüssel wählen',
        },
        trustees: {
          title: 'Treuhänder',
          subtitle: 'Alle Treuhänder müssen verbunden sein',
        },
        compute_keys: {
          title: 'Schwellenwert-Zeremonie',
          subtitle: 'Kryptografischer Prozess wird gestartet',
        },
        ceremony_successful: {
          title: 'Zeremonie abgeschlossen',
          subtitle: 'Teilschlüssel sind verteilt',
        },
      },
      existing_trustee: {
        reconnect: {
          title: 'Mit der Wahl verbinden',
          subtitle: 'Treuhänderschlüssel auswählen',
        },
        participate: {
          title: 'Als Treuhänder teilnehmen',
          subtitle: 'Ergebniszeremonien durchführen',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Alle Abstimmungsrunden',
          subtitle: 'Überblick über die Wahl',
        },
        status: {
          voting_in_progress: 'Abstimmung läuft',
          voting_not_in_progress: 'Abstimmung läuft nicht',
          mixing_and_decrypting: 'Mischen und Entschlüsseln',
          result_ready: 'Ergebnis liegt vor',
          result_visible: 'Ergebnis ist sichtbar',
          vr_scheduled: 'Geplant',
        },
      },
    },
    root: {
      description: 'Als Treuhänder einer Wahl leisten Sie einen unschätzbaren Beitrag, denn Sie sichern Integrität, Transparenz und Vertrauen in den demokratischen Prozess — Ihre Rolle schützt die Stimme der Menschen.\n',
      register_trustee: 'Als Treuhänder registrieren',
      existing_trustee: 'Bestehender Treuhänder',
    },
    registration: {
      title: 'Mit der Wahl verbinden und Speicherort für Ihren Treuhänderschlüssel wählen',
      description: 'Geben Sie zuerst den Code ein, den Sie per E-Mail erhalten haben. Klicken Sie dann auf die Schaltfläche, um einen Ort auf Ihrem Gerät zu wählen, an dem der Treuhänderschlüssel gespeichert wird.',
      information_header: 'Die Treuhänderschlüsseldatei erklärt',
      information: 'Ihre Treuhänderschlüsseldatei ist entscheidend für die Sicherheit des Wahlprozesses. Sie enthält Ihre kryptografische Identität als Treuhänder in Form eines Treuhänderschlüssels, der während der Schwellenwert-Zeremonie erzeugt wird. Während der Ergebniszeremonie wird diese Datei zusammen mit denen der anderen Treuhänder verwendet, um das Wahlergebnis exakt zu berechnen. Bitte bewahren Sie die Treuhänderschlüsseldatei sicher und vertraulich auf, denn die Integrität der Wahl hängt davon ab.',
      form: {
        invitation_code_placeholder: 'Einladungscode eingeben',
      },
      actions: {
        connect: 'Verbinden und Speicherort wählen',
        connect_loading: 'Verbindung wird hergestellt...',
      },
    },
    trustees: {
      title: 'Treuhänder',
      subtitle: 'Treuhänder',
      loading: 'Wird geladen...',
      description: 'Sie sind jetzt mit der Wahl verbunden.\nEs wird gewartet, bis alle anderen Treuhänder verbunden sind und eine Mindestanzahl an Treuhändern festgelegt ist.\n',
    },
    threshold_ceremony: {
      title: 'Schwellenwert-Zeremonie',
      description: 'Das System verschlüsselt jetzt den Verschlüsselungsschlüssel und teilt ihn unter allen Treuhändern auf.',
      generating_polynomial: 'Polynom wird erzeugt',
      generating_secret: 'Geheime Teilanteile werden erzeugt und versendet',
      computing_key: 'Lokaler Entschlüsselungsschlüssel wird berechnet',
      progress: '{n} von {total}',
    },
    ceremony_successful: {
      title: 'Zeremonie erfolgreich',
      ceremony_finished: 'Die Schwellenwert-Zeremonie wurde erfolgreich abgeschlossen',
      backup: {
        title: 'Sicherungskopie erstellen',
        subtitle: 'Kopieren Sie den Treuhänderschlüssel auf einen USB-Stick und bewahren Sie ihn sicher auf.',
        location: 'Sie finden ihn hier: ',
        suggestion: 'Halten Sie die .trustee-key-Dateien vertraulich, auch nachdem die Wahl beendet ist.',
      },
      actions: {
        close_app: 'Ich bin fertig und bereit, die Anwendung zu schließen',
      },
    },
    reconnect: {
      title: 'Ihren Treuhänderschlüssel auswählen',
      description: 'Wählen Sie Ihren Treuhänderschlüssel aus, um sich erneut mit einer Wahl zu verbinden.',
      information_header: 'Die Treuhänderschlüsseldatei erklärt',
      information: 'Ihre Treuhänderschlüsseldatei ist entscheidend für die Sicherheit des Wahlprozesses. Sie enthält Ihre kryptografische Identität als Treuhänder in Form eines Treuhänderschlüssels, der während der Schwellenwert-Zeremonie erzeugt wird. Während der Ergebniszeremonie wird diese Datei zusammen mit denen der anderen Treuhänder verwendet, um das Wahlergebnis exakt zu berechnen. Bitte bewahren Sie die Treuhänderschlüsseldatei sicher und vertraulich auf, denn die Integrität der Wahl hängt davon ab.',
      selected_file: 'Ausgewählter Dateispeicherort:',
      actions: {
        connect: 'Erneut verbinden',
        connect_loading: 'Verbindung wird wiederhergestellt...',
        browse_file: 'Treuhänderschlüsseldatei zum Verbinden suchen',
        uploading: 'Wird hochgeladen...',
      },
    },
    result: {
      title: 'Wahlübersicht',
      description: 'Sie sind mit der Wahl verbunden und können hier den Fortschritt der Wahl verfolgen.',
      vr_description: 'Diese Seite zeigt den Fortschritt einer bestimmten Abstimmungsrunde dieser Wahl.',
      trustees_present: '{n}/{total} Treuhänder sind derzeit anwesend',
    },
    connection_rejected: {
      title: 'Validierung fehlgeschlagen',
      description_1: 'Dieser Schlüssel gewährt keinen Zugang zur Wahl.',
      description_2: 'Wenn Sie glauben, dass es sich um einen Fehler handelt, wenden Sie sich bitte an die Wahlleitung oder versuchen Sie es mit einem anderen Schlüssel.',
      retry: 'Mit einem anderen Schlüssel erneut versuchen',
      close: 'Anwendung schließen',
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'Beim Entschlüsseln der Stimmzettel ist ein Fehler aufgetreten.',
      },
      fetch_board: {
        bad_status: 'Der Server hat beim Abrufen der Stimmzettel eine ungültige Antwort zurückgegeben.',
        failed_to_read: 'Die Stimmzettel konnten nicht vom Server gelesen werden.',
        failed_to_send: 'Die Anfrage zum Abrufen der Stimmzettel konnte nicht gesendet werden.',
      },
      general_error: 'Ein unerwarteter Fehler ist aufgetreten. Bitte laden Sie die Anwendung neu.',
      mix: {
        mixing_failed: 'Beim Mischen der Stimmzettel ist ein Fehler aufgetreten.',
      },
      source: {
        application: 'Ein Fehler ist aufgetreten',
        decryption: 'Entschlüsselung',
        mixing: 'Mischen',
      },
      submit_decrypt: {
        bad_response: 'Der Server hat nach der Übermittlung des Entschlüsselungsergebnisses eine ungültige Antwort zurückgegeben.',
        bad_url: 'Die URL zur Übermittlung der Entschlüsselung ist ungültig.',
        request_failed: 'Das Entschlüsselungsergebnis konnte nicht übermittelt werden.',
      },
      submit_mixing: {
        bad_response: 'Der Server hat nach der Übermittlung des Mischergebnisses eine ungültige Antwort zurückgegeben.',
        bad_url: 'Die URL zur Übermittlung der Mischung ist ungültig.',
        request_failed: 'Das Mischergebnis konnte nicht übermittelt werden.',
      },
      InvalidCharacterError: 'Der Verbindungscode enthält ungültige Zeichen.',
      SyntaxError: 'Der Verbindungscode kann nicht gelesen werden, weil er falsch, beschädigt oder unvollständig ist.',
      MissingToken: 'Im Verbindungscode fehlt das Token.',
      ConnectionRefused: 'Der Server hat die Verbindung abgelehnt.',
      InvalidUrl: 'Im Verbindungscode fehlt die URL der Wahl.',
      FileIncorrect: 'Die ausgewählte Datei ist keine .trustee-key-Datei.',
      FileEmpty: 'Der ausgewählte Schlüssel ist leer.',
      FileCorrupted: 'Der ausgewählte Schlüssel ist beschädigt.',
      FileIncomplete: 'Im ausgewählten Schlüssel fehlen Angaben.',
    },
    components: {
      app_error: {
        dismiss: 'Fehler schließen',
      },
      status_card: {
        no_name: 'Unbekannter Name',
        no_step: 'Unbekannter Schritt',
      },
      ceremony_successful_toast: {
        message: 'Schwellenwert-Zeremonie erfolgreich',
      },
      voting_round: {
        ceremony_starting: 'Ergebniszeremonie beginnt...',
        voting_in_progress: 'Die Abstimmung läuft',
        voting_closed: 'Die Abstimmung läuft nicht',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Wird geladen...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Aufklappen',
          aria_collapse: 'Zuklappen',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Option',
            group: 'Liste',
            count: 'Stimmenzahl',
            comparative_figure: 'Vergleichszahl',
          },
          total_count: 'Gesamtzahl',
          summary: {
            seats: 'Sitze',
            distribution: 'Verteilungszahl',
            elected: 'Gewählt',
            tied: 'Gleichstand',
            null_votes: 'Ungültige Stimmen',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Ungültige Stimmen',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Platz',
            candidate: 'Kandidat',
            round_n: 'Runde {n}',
          },
          summary: {
            seats: 'Sitze',
            distribution: 'Verteilungszahl',
            elected: 'Gewählt',
            tied: 'Gleichstand',
            null_votes: 'Ungültige Stimmen',
            blank_votes: 'Leere Stimmen',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Sitz {n}',
          header: {
            candidate: 'Kandidat',
            round_n: 'Runde {n}',
          },
          summary: {
            transfered_votes: 'Übertragene Stimmen von ausgeschiedenen Kandidaten',
            exhausted: 'Erschöpfte Stimmzettel',
            not_included_count: 'Stimmen für gewählte Kandidaten, die bei der Zählung für diesen Sitz nicht berücksichtigt werden',
            abstain: 'Enthaltung',
            total_votes: 'Stimmen insgesamt',
            quota: 'Für die Wahl erforderliche Quote',
            null_votes: 'Ungültige Stimmen',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Zulässige Dateitypen:',
          primary: 'Beliebige Datei hierher ziehen und ablegen',
          secondary: {
            start: 'oder',
            strong: 'Datei auswählen',
            end: 'vom Gerät',
          },
          release: 'Loslassen, um die Dateien hier abzulegen.',
          current: 'Aktuelle Version:',
          uploading: 'Wird hochgeladen:',
          alt_preview: 'Vorschau des aktuellen Bildes',
          remove_file: 'Entfernen',
          download_file: 'Herunterladen',
        },
        KXDhondtSummary: {
          header: {
            party: 'Partei',
            seat_n: 'Sitz {n}',
          },
          summary: {
            distribution: 'Verteilungszahl',
            seats: 'Sitze insgesamt',
            blank: 'Leere Stimmen',
            null_votes: 'Ungültige Stimmen',
            seat_count: {
              no_seats: 'Keine Sitze',
              one_seat: '1 Sitz',
              n_seats: '{n} Sitze',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Ihre Rolle:',
            mixer: 'Mischer',
            decrypter: 'Entschlüsseler',
            observer: 'Beobachter',
            all: 'Mischer und Entschlüsseler',
          },
          status: {
            label: 'Status:',
            initial: 'Wird initialisiert',
            mixing: 'Mischen',
            decrypting: 'Entschlüsseln',
            mapping: 'Zuordnen',
            aggregating: 'Zusammenfassen',
            finished: 'Abgeschlossen',
          },
          mixes: {
            label: 'Mischungen:',
          },
          decryptions: {
            label: 'Entschlüsselungen:',
          },
          elapsed: {
            label: 'Verstrichen:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Option',
            option_image: 'Bild der Option',
          },
        },
      },
    },
    actions: {
      back: 'Zurück',
      close: 'Schließen',
    },
  },
}
