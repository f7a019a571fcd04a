export default {
  pl: {
    connection_issue: 'Problem z połączeniem',
    connection_lost: 'Utracono połączenie, trwa ponowne łączenie...',
    app: {
      logo_alt: 'Technologia firmy Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Nowy powiernik',
        },
        existing_trustee: {
          header: 'Połącz ponownie jako powiernik',
        },
        unknown: {
          header: 'Nieznana ścieżka',
        },
      },
    },
    menu: {
      register: 'Zarejestruj się jako powiernik',
      reconnect: 'Połącz ponownie jako powiernik',
      reset_app: 'Uruchom ponownie',
    },
    toasts: {
      waiting: 'Oczekiwanie',
      and_more: 'Pozostałe zadania w toku: {count}...',
      submitting_result: 'Przesyłanie wyniku',
      delivering_cryptograms: 'Dostarczanie kryptogramów',
      task_complete: 'Ukończono',
      progress_aria: 'Postęp zadania',
      progress: {
        mixing: 'Mieszanie',
        proving_mix: 'Weryfikacja mieszania',
        decrypting: 'Odszyfrowywanie',
        proving_decryption: 'Weryfikacja odszyfrowania',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: 'Połącz z wyborami',
          subtitle: 'Wybierz miejsce na klucz powiernika',
        },
        trustees: {
          title: 'Powiernicy',
          subtitle: 'Wszyscy powiernicy muszą być połączeni',
        },
        compute_keys: {
          title: 'Ceremonia progowa',
          subtitle: 'Rozpoczyna się proces kryptograficzny',
        },
        ceremony_successful: {
          title: 'Ceremonia zakończona',
          subtitle: 'Klucze częściowe zostały rozdzielone',
        },
      },
      existing_trustee: {
        reconnect: {
          title: 'Połącz z wyborami',
          subtitle: 'Wskaż klucz powiernika',
        },
        participate: {
          title: 'Weź udział jako powiernik',
          subtitle: 'Przeprowadź ceremonie wyników',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Wszystkie tury głosowania',
          subtitle: 'Zobacz przegląd wyborów',
        },
        status: {
          voting_in_progress: 'Głosowanie trwa',
          voting_not_in_progress: 'Głosowanie nie trwa',
          mixing_and_decrypting: 'Mieszanie i odszyfrowywanie',
          result_ready: 'Wynik jest gotowy',
          result_visible: 'Wynik jest widoczny',
          vr_scheduled: 'Zaplanowane',
        },
      },
    },
    root: {
      description: 'Bycie powiernikiem wyborów jest bezcenne, ponieważ zapewnia rzetelność, przejrzystość i zaufanie do procesu demokratycznego — Twoja rola chroni głos obywateli.\n',
      register_trustee: 'Zarejestruj się jako powiernik',
      existing_trustee: 'Istniejący powiernik',
    },
    registration: {
      title: 'Połącz z wyborami i wybierz miejsce na swój klucz powiernika',
      description: 'Najpierw wpisz kod otrzymany e-mailem. Następnie kliknij przycisk, aby wybrać miejsce na urządzeniu, w którym zostanie zapisany klucz powiernika.',
      information_header: 'Plik klucza powiernika – wyjaśnienie',
      information: 'Plik klucza powiernika ma kluczowe znaczenie dla bezpieczeństwa procesu wyborczego. Zawiera Twoją kryptograficzną tożsamość powiernika w postaci klucza powiernika wygenerowanego podczas ceremonii progowej. Podczas ceremonii wyników ten plik, wraz z plikami pozostałych powierników, posłuży do dokładnego obliczenia wyniku wyborów. Przechowuj plik klucza powiernika w bezpiecznym i prywatnym miejscu, ponieważ zależy od niego rzetelność wyborów.',
      form: {
        invitation_code_placeholder: 'Wpisz kod zaproszenia',
      },
      actions: {
        connect: 'Połącz i wybierz miejsce',
        connect_loading: 'Łączenie...',
      },
    },
    trustees: {
      title: 'Powiernicy',
      subtitle: 'Powiernicy',
      loading: 'Wczytywanie...',
      description: 'Masz teraz połączenie z wyborami.\nOczekiwanie na połączenie wszystkich pozostałych powierników i ustalenie minimalnej wymaganej liczby powierników.\n',
    },
    threshold_ceremony: {
      title: 'Ceremonia progowa',
      description: 'System szyfruje teraz klucz szyfrujący i dzieli go między wszystkich powierników.',
      generating_polynomial: 'Generowanie wielomianu',
      generating_secret: 'Generowanie i wysyłanie częściowych udziałów sekretu',
      computing_key: 'Obliczanie lokalnego klucza deszyfrującego',
      progress: '{n} z {total}',
    },
    ceremony_successful: {
      title: 'Ceremonia zakończona pomyślnie',
      ceremony_finished: 'Ceremonia progowa zakończyła się pomyślnie',
      backup: {
        title: 'Zrób kopię zapasową',
        subtitle: 'Skopiuj klucz powiernika na pamięć USB i przechowuj ją w bezpiecznym miejscu.',
        location: 'Znajdziesz go tutaj: ',
        suggestion: 'Nie udostępniaj plików .trustee-key nikomu, także po zakończeniu wyborów.',
      },
      actions: {
        close_app: 'Gotowe — mogę zamknąć aplikację',
      },
    },
    reconnect: {
      title: 'Wskaż swój klucz powiernika',
      description: 'Wskaż swój klucz powiernika, aby ponownie połączyć się z wyborami.',
      information_header: 'Plik klucza powiernika – wyjaśnienie',
      information: 'Plik klucza powiernika ma kluczowe znaczenie dla bezpieczeństwa procesu wyborczego. Zawiera Twoją kryptograficzną tożsamość powiernika w postaci klucza powiernika wygenerowanego podczas ceremonii progowej. Podczas ceremonii wyników ten plik, wraz z plikami pozostałych powierników, posłuży do dokładnego obliczenia wyniku wyborów. Przechowuj plik klucza powiernika w bezpiecznym i prywatnym miejscu, ponieważ zależy od niego rzetelność wyborów.',
      selected_file: 'Lokalizacja wybranego pliku:',
      actions: {
        connect: 'Połącz ponownie',
        connect_loading: 'Ponowne łączenie...',
        browse_file: 'Wyszukaj plik klucza powiernika, aby się połączyć',
        uploading: 'Przesyłanie...',
      },
    },
    result: {
      title: 'Przegląd wyborów',
      description: 'Masz połączenie z wyborami i możesz tutaj śledzić ich przebieg.',
      vr_description: 'Ta strona pokazuje przebieg wybranej tury głosowania w tych wyborach.',
      trustees_present: 'Obecnych powierników: {n}/{total}',
    },
    connection_rejected: {
      title: 'Weryfikacja nie powiodła się',
      description_1: 'Ten klucz nie zapewnia dostępu do wyborów.',
      description_2: 'Jeśli uważasz, że to błąd, skontaktuj się z organizatorem wyborów lub spróbuj użyć innego klucza.',
      retry: 'Spróbuj ponownie z innym kluczem',
      close: 'Zamknij aplikację',
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'Wystąpił błąd podczas odszyfrowywania kart do głosowania.',
      },
      fetch_board: {
        bad_status: 'Serwer zwrócił nieprawidłową odpowiedź podczas pobierania kart do głosowania.',
        failed_to_read: 'Nie udało się odczytać kart do głosowania z serwera.',
        failed_to_send: 'Nie udało się wysłać żądania pobrania kart do głosowania.',
      },
      general_error: 'Wystąpił nieoczekiwany błąd. Uruchom aplikację ponownie.',
      mix: {
        mixing_failed: 'Wystąpił błąd podczas mieszania kart do głosowania.',
      },
      source: {
        application: 'Wystąpił błąd',
        decryption: 'Odszyfrowywanie',
        mixing: 'Mieszanie',
      },
      submit_decrypt: {
        bad_response: 'Serwer zwrócił nieprawidłową odpowiedź po przesłaniu wyniku odszyfrowania.',
        bad_url: 'Adres URL przesyłania odszyfrowania jest nieprawidłowy.',
        request_failed: 'Nie udało się przesłać wyniku odszyfrowania.',
      },
      submit_mixing: {
        bad_response: 'Serwer zwrócił nieprawidłową odpowiedź po przesłaniu wyniku mieszania.',
        bad_url: 'Adres URL przesyłania mieszania jest nieprawidłowy.',
        request_failed: 'Nie udało się przesłać wyniku mieszania.',
      },
      InvalidCharacterError: 'Kod połączenia zawiera nieprawidłowe znaki.',
      SyntaxError: 'Nie można odczytać kodu połączenia, ponieważ jest nieprawidłowy, uszkodzony lub niekompletny.',
      MissingToken: 'W kodzie połączenia brakuje tokenu.',
      ConnectionRefused: 'Serwer odrzucił połączenie.',
      InvalidUrl: 'W kodzie połączenia brakuje adresu URL wyborów.',
      FileIncorrect: 'Wybrany plik nie jest plikiem .trustee-key.',
      FileEmpty: 'Wybrany klucz jest pusty.',
      FileCorrupted: 'Wybrany klucz jest uszkodzony.',
      FileIncomplete: 'W wybranym kluczu brakuje informacji.',
    },
    components: {
      app_error: {
        dismiss: 'Zamknij komunikat o błędzie',
      },
      status_card: {
        no_name: 'Nieznana nazwa',
        no_step: 'Nieznany krok',
      },
      ceremony_successful_toast: {
        message: 'Ceremonia progowa zakończona pomyślnie',
      },
      voting_round: {
        ceremony_starting: 'Rozpoczyna się ceremonia wyników...',
        voting_in_progress: 'Głosowanie jest w toku',
        voting_closed: 'Głosowanie nie jest w toku',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Wczytywanie...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Rozwiń',
          aria_collapse: 'Zwiń',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Opcja',
            group: 'Lista',
            count: 'Liczba głosów',
            comparative_figure: 'Wartość porównawcza',
          },
          total_count: 'Łączna liczba',
          summary: {
            seats: 'Mandaty',
            distribution: 'Liczba podziału',
            elected: 'Wybrany',
            tied: 'Remis',
            null_votes: 'Głosy nieważne',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Głosy nieważne',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Pozycja',
            candidate: 'Kandydat',
            round_n: 'Runda {n}',
          },
          summary: {
            seats: 'Mandaty',
            distribution: 'Liczba podziału',
            elected: 'Wybrany',
            tied: 'Remis',
            null_votes: 'Głosy nieważne',
            blank_votes: 'Głosy puste',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Mandat {n}',
          header: {
            candidate: 'Kandydat',
            round_n: 'Runda {n}',
          },
          summary: {
            transfered_votes: 'Głosy przeniesione od wyeliminowanych kandydatów',
            exhausted: 'Wyczerpane karty do głosowania',
            not_included_count: 'Głosy na wybranych kandydatów nieuwzględnione w liczeniu dla tego mandatu',
            abstain: 'Wstrzymanie się',
            total_votes: 'Łączna liczba głosów',
            quota: 'Kwota wymagana do wyboru',
            null_votes: 'Głosy nieważne',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Akceptowane typy plików:',
          primary: 'Przeciągnij i upuść tutaj dowolny plik',
          secondary: {
            start: 'lub',
            strong: 'wybierz plik',
            end: 'z urządzenia',
          },
          release: 'Zwolnij, aby upuścić pliki tutaj.',
          current: 'Bieżąca wersja:',
          uploading: 'Przesyłanie:',
          alt_preview: 'Podgląd bieżącego obrazu',
          remove_file: 'Usuń',
          download_file: 'Pobierz',
        },
        KXDhondtSummary: {
          header: {
            party: 'Partia',
            seat_n: 'Mandat {n}',
          },
          summary: {
            distribution: 'Liczba podziału',
            seats: 'Łączna liczba mandatów',
            blank: 'Głosy puste',
            null_votes: 'Głosy nieważne',
            seat_count: {
              no_seats: 'Brak mandatów',
              one_seat: '1 mandat',
              n_seats: 'Mandaty: {n}',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Twoja rola:',
            mixer: 'Mieszający',
            decrypter: 'Odszyfrowujący',
            observer: 'Obserwator',
            all: 'Mieszający i odszyfrowujący',
          },
          status: {
            label: 'Stan:',
            initial: 'Inicjowanie',
            mixing: 'Mieszanie',
            decrypting: 'Odszyfrowywanie',
            mapping: 'Mapowanie',
            aggregating: 'Agregowanie',
            finished: 'Zakończono',
          },
          mixes: {
            label: 'Mieszania:',
          },
          decryptions: {
            label: 'Odszyfrowania:',
          },
          elapsed: {
            label: 'Upłynęło:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Opcja',
            option_image: 'Obraz opcji',
          },
        },
      },
    },
    actions: {
      back: 'Wstecz',
      close: 'Zamknij',
    },
  },
}
