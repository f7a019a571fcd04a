export default {
  fi: {
    connection_issue: 'Yhteysongelma',
    connection_lost: 'Yhteys katkesi, yritetään muodostaa uudelleen...',
    app: {
      logo_alt: 'Teknologian tarjoaa Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Uusi luottohenkilö',
        },
        existing_trustee: {
          header: 'Yhdistä uudelleen luottohenkilönä',
        },
        unknown: {
          header: 'Tuntematon reitti',
        },
      },
    },
    menu: {
      register: 'Rekisteröidy luottohenkilöksi',
      reconnect: 'Yhdistä uudelleen luottohenkilönä',
      reset_app: 'Käynnistä uudelleen',
    },
    toasts: {
      waiting: 'Odotetaan',
      and_more: 'Ja {count} muuta tehtävää käynnissä...',
      submitting_result: 'Lähetetään tulosta',
      delivering_cryptograms: 'Toimitetaan kryptogrammeja',
      task_complete: 'Valmis',
      progress_aria: 'Tehtävän edistyminen',
      progress: {
        mixing: 'Sekoitetaan',
        proving_mix: 'Vahvistetaan sekoitusta',
        decrypting: 'Puretaan salausta',
        proving_decryption: 'Vahvistetaan salauksen purkua',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: 'Yhdistä vaaliin',
          subtitle: 'Valitse luottohenkilöavaimen sijainti',
        },
        trustees: {
          title: 'Luottohenkilöt',
          subtitle: 'Kaikkien luottohenkilöiden on oltava yhdistettyinä',
        },
        compute_keys: {
          title: 'Kynnysseremonia',
          subtitle: 'Kryptografinen prosessi käynnistyy',
        },
        ceremony_successful: {
          title: 'Seremonia päättyi',
          subtitle: 'Osa-avaimet on jaettu',
        },
      },
      existing_trustee: {
        reconnect: {
          title: 'Yhdistä vaaliin',
          subtitle: 'Etsi luottohenkilöavain',
        },
        participate: {
          title: 'Osallistu luottohenkilönä',
          subtitle: 'Suorita tulosseremoniat',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Kaikki äänestyskierrokset',
          subtitle: 'Näytä vaalin yleiskatsaus',
        },
        status: {
          voting_in_progress: 'Äänestys käynnissä',
          voting_not_in_progress: 'Äänestys ei ole käynnissä',
          mixing_and_decrypting: 'Sekoitus ja salauksen purku',
          result_ready: 'Tulos on valmis',
          result_visible: 'Tulos on näkyvissä',
          vr_scheduled: 'Ajoitettu',
        },
      },
    },
    root: {
      description: 'Vaalin luottohenkilönä toimiminen on korvaamattoman arvokasta, koska se turvaa demokraattisen prosessin eheyden, läpinäkyvyyden ja luotettavuuden — roolisi suojaa kansan äänen.\n',
      register_trustee: 'Rekisteröidy luottohenkilöksi',
      existing_trustee: 'Nykyinen luottohenkilö',
    },
    registration: {
      title: 'Yhdistä vaaliin ja valitse luottohenkilöavaimesi sijainti',
      description: 'Syötä ensin sähköpostitse saamasi koodi. Napsauta sitten painiketta ja valitse laitteeltasi sijainti, johon luottohenkilöavain tallennetaan.',
      information_header: 'Luottohenkilöavaintiedosto lyhyesti',
      information: 'Luottohenkilöavaintiedostosi on ratkaisevan tärkeä vaaliprosessin turvallisuudelle. Se sisältää kryptografisen luottohenkilöidentiteettisi luottohenkilöavaimen muodossa, joka luodaan kynnysseremonian aikana. Tulosseremonian aikana tätä tiedostoa käytetään yhdessä muiden luottohenkilöiden tiedostojen kanssa vaalituloksen tarkkaan laskemiseen. Säilytä luottohenkilöavaintiedosto turvallisesti ja yksityisesti, sillä vaalin eheys riippuu siitä.',
      form: {
        invitation_code_placeholder: 'Syötä kutsukoodi',
      },
      actions: {
        connect: 'Yhdistä ja valitse sijainti',
        connect_loading: 'Yhdistetään...',
      },
    },
    trustees: {
      title: 'Luottohenkilöt',
      subtitle: 'Luottohenkilöt',
      loading: 'Ladataan...',
      description: 'Olet nyt yhteydessä vaaliin.\nOdotetaan, että kaikki muut luottohenkilöt yhdistävät ja että tarvittava luottohenkilöiden vähimmäismäärä asetetaan.\n',
    },
    threshold_ceremony: {
      title: 'Kynnysseremonia',
      description: 'Järjestelmä salaa nyt salausavaimen ja jakaa sen kaikkien luottohenkilöiden kesken.',
      generating_polynomial: 'Luodaan polynomia',
      generating_secret: 'Luodaan ja lähetetään salaisia osaosuuksia',
      computing_key: 'Lasketaan paikallista salauksenpurkuavainta',
      progress: '{n}/{total}',
    },
    ceremony_successful: {
      title: 'Seremonia onnistui',
      ceremony_finished: 'Kynnysseremonia on päättynyt onnistuneesti',
      backup: {
        title: 'Ota varmuuskopio',
        subtitle: 'Kopioi luottohenkilöavain USB-muistiin ja säilytä se turvallisesti.',
        location: 'Löydät sen täältä: ',
        suggestion: 'Pidä .trustee-key-tiedostot yksityisinä myös vaalin päätyttyä.',
      },
      actions: {
        close_app: 'Olen valmis ja voin sulkea sovelluksen',
      },
    },
    reconnect: {
      title: 'Etsi luottohenkilöavaimesi',
      description: 'Etsi luottohenkilöavaimesi yhdistääksesi uudelleen vaaliin.',
      information_header: 'Luottohenkilöavaintiedosto lyhyesti',
      information: 'Luottohenkilöavaintiedostosi on ratkaisevan tärkeä vaaliprosessin turvallisuudelle. Se sisältää kryptografisen luottohenkilöidentiteettisi luottohenkilöavaimen muodossa, joka luodaan kynnysseremonian aikana. Tulosseremonian aikana tätä tiedostoa käytetään yhdessä muiden luottohenkilöiden tiedostojen kanssa vaalituloksen tarkkaan laskemiseen. Säilytä luottohenkilöavaintiedosto turvallisesti ja yksityisesti, sillä vaalin eheys riippuu siitä.',
      selected_file: 'Valitun tiedoston sijainti:',
      actions: {
        connect: 'Yhdistä uudelleen',
        connect_loading: 'Yhdistetään uudelleen...',
        browse_file: 'Selaa luottohenkilöavaintiedostoa yhdistämistä varten',
        uploading: 'Ladataan...',
      },
    },
    result: {
      title: 'Vaalin yleiskatsaus',
      description: 'Olet yhteydessä vaaliin ja voit seurata vaalin etenemistä täällä.',
      vr_description: 'Tällä sivulla seurataan tämän vaalin tietyn äänestyskierroksen etenemistä.',
      trustees_present: '{n}/{total} luottohenkilöä on tällä hetkellä paikalla',
    },
    connection_rejected: {
      title: 'Vahvistus epäonnistui',
      description_1: 'Tämä avain ei anna pääsyä vaaliin.',
      description_2: 'Jos uskot tämän olevan virhe, ota yhteyttä vaalin hallinnoijaan tai kokeile toista avainta.',
      retry: 'Yritä uudelleen toisella avaimella',
      close: 'Sulje sovellus',
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'Äänestyslippujen salauksen purkamisessa tapahtui virhe.',
      },
      fetch_board: {
        bad_status: 'Palvelin palautti virheellisen vastauksen äänestyslippuja haettaessa.',
        failed_to_read: 'Äänestyslippujen lukeminen palvelimelta epäonnistui.',
        failed_to_send: 'Äänestyslippujen hakupyynnön lähettäminen epäonnistui.',
      },
      general_error: 'Tapahtui odottamaton virhe. Lataa sovellus uudelleen.',
      mix: {
        mixing_failed: 'Äänestyslippujen sekoittamisessa tapahtui virhe.',
      },
      source: {
        application: 'Tapahtui virhe',
        decryption: 'Salauksen purku',
        mixing: 'Sekoitus',
      },
      submit_decrypt: {
        bad_response: 'Palvelin palautti virheellisen vastauksen salauksen purun tuloksen lähettämisen jälkeen.',
        bad_url: 'Salauksen purun lähetysosoite on virheellinen.',
        request_failed: 'Salauksen purun tuloksen lähettäminen epäonnistui.',
      },
      submit_mixing: {
        bad_response: 'Palvelin palautti virheellisen vastauksen sekoituksen tuloksen lähettämisen jälkeen.',
        bad_url: 'Sekoituksen lähetysosoite on virheellinen.',
        request_failed: 'Sekoituksen tuloksen lähettäminen epäonnistui.',
      },
      InvalidCharacterError: 'Yhteyskoodi sisältää virheellisiä merkkejä.',
      SyntaxError: 'Yhteyskoodia ei voi tulkita, koska se on virheellinen, vioittunut tai puutteellinen.',
      MissingToken: 'Yhteyskoodista puuttuu tunniste.',
      ConnectionRefused: 'Palvelin hylkäsi yhteyden.',
      InvalidUrl: 'Yhteyskoodista puuttuu vaalin URL-osoite.',
      FileIncorrect: 'Valitsemasi tiedosto ei ole .trustee-key-tiedosto.',
      FileEmpty: 'Valitsemasi avain on tyhjä.',
      FileCorrupted: 'Valitsemasi avain on vioittunut.',
      FileIncomplete: 'Valitsemastasi avaimesta puuttuu tietoja.',
    },
    components: {
      app_error: {
        dismiss: 'Ohita virhe',
      },
      status_card: {
        no_name: 'Tuntematon nimi',
        no_step: 'Tuntematon vaihe',
      },
      ceremony_successful_toast: {
        message: 'Kynnysseremonia onnistui',
      },
      voting_round: {
        ceremony_starting: 'Tulosseremonia alkaa...',
        voting_in_progress: 'Äänestys on käynnissä',
        voting_closed: 'Äänestys ei ole käynnissä',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Ladataan...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Laajenna',
          aria_collapse: 'Tiivistä',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Vaihtoehto',
            group: 'Lista',
            count: 'Äänimäärä',
            comparative_figure: 'Vertausluku',
          },
          total_count: 'Kokonaismäärä',
          summary: {
            seats: 'Paikat',
            distribution: 'Jakoluku',
            elected: 'Valittu',
            tied: 'Tasatilanne',
            null_votes: 'Hylätyt äänet',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Hylätyt äänet',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Sija',
            candidate: 'Ehdokas',
            round_n: 'Kierros {n}',
          },
          summary: {
            seats: 'Paikat',
            distribution: 'Jakoluku',
            elected: 'Valittu',
            tied: 'Tasatilanne',
            null_votes: 'Hylätyt äänet',
            blank_votes: 'Tyhjät äänet',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Paikka {n}',
          header: {
            candidate: 'Ehdokas',
            round_n: 'Kierros {n}',
          },
          summary: {
            transfered_votes: 'Pudotetuilta ehdokkailta siirretyt äänet',
            exhausted: 'Loppuun käytetyt äänestysliput',
            not_included_count: 'Valittujen ehdokkaiden äänet, joita ei lasketa tähän paikkaan',
            abstain: 'Tyhjää',
            total_votes: 'Äänet yhteensä',
            quota: 'Valintaan tarvittava kiintiö',
            null_votes: 'Hylätyt äänet',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Sallitut tiedostotyypit:',
          primary: 'Vedä ja pudota tiedosto tähän',
          secondary: {
            start: 'tai',
            strong: 'selaa tiedostoa',
            end: 'laitteelta',
          },
          release: 'Vapauta pudottaaksesi tiedostot tähän.',
          current: 'Nykyinen versio:',
          uploading: 'Ladataan:',
          alt_preview: 'Nykyisen kuvan esikatselu',
          remove_file: 'Poista',
          download_file: 'Lataa',
        },
        KXDhondtSummary: {
          header: {
            party: 'Puolue',
            seat_n: 'Paikka {n}',
          },
          summary: {
            distribution: 'Jakoluku',
            seats: 'Paikat yhteensä',
            blank: 'Tyhjät äänet',
            null_votes: 'Hylätyt äänet',
            seat_count: {
              no_seats: 'Ei paikkoja',
              one_seat: '1 paikka',
              n_seats: '{n} paikkaa',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Roolisi:',
            mixer: 'Sekoittaja',
            decrypter: 'Salauksen purkaja',
            observer: 'Tarkkailija',
            all: 'Sekoittaja ja salauksen purkaja',
          },
          status: {
            label: 'Tila:',
            initial: 'Alustetaan',
            mixing: 'Sekoitetaan',
            decrypting: 'Puretaan salausta',
            mapping: 'Kohdistetaan',
            aggregating: 'Kootaan',
            finished: 'Valmis',
          },
          mixes: {
            label: 'Sekoitukset:',
          },
          decryptions: {
            label: 'Salauksen purut:',
          },
          elapsed: {
            label: 'Kulunut aika:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Vaihtoehto',
            option_image: 'Vaihtoehdon kuva',
          },
        },
      },
    },
    actions: {
      back: 'Takaisin',
      close: 'Sulje',
    },
  },
}
