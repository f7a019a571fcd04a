export default {
  is: {
    connection_issue: 'Vandamál með tengingu',
    connection_lost: 'Tengingin rofnaði, reynt er að tengjast aftur...',
    app: {
      logo_alt: 'Tækni frá Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Nýr trúnaðarmaður',
        },
        existing_trustee: {
          header: 'Tengjast aftur sem trúnaðarmaður',
        },
        unknown: {
          header: 'Óþekkt leið',
        },
      },
    },
    menu: {
      register: 'Skrá sig sem trúnaðarmann',
      reconnect: 'Tengjast aftur sem trúnaðarmaður',
      reset_app: 'Endurræsa',
    },
    toasts: {
      waiting: 'Bíður',
      and_more: 'Fleiri verk í gangi: {count}...',
      submitting_result: 'Niðurstaða send',
      delivering_cryptograms: 'Dulrit afhent',
      task_complete: 'Lokið',
      progress_aria: 'Framvinda verks',
      progress: {
        mixing: 'Blöndun',
        proving_mix: 'Blöndun staðfest',
        decrypting: 'Afkóðun',
        proving_decryption: 'Afkóðun staðfest',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: 'Tengjast kosningunni',
          subtitle: 'Veldu staðsetningu trúnaðarlykils',
        },
        trustees: {
          title: 'Trúnaðarmenn',
          subtitle: 'Allir trúnaðarmenn verða að vera tengdir',
        },
        compute_keys: {
          title: 'Þröskuldsathöfn',
          subtitle: 'Dulkóðunarferlið hefst',
        },
        ceremony_successful: {
          title: 'Athöfn lokið',
          subtitle: 'Hlutalyklum hefur verið dreift',
        },
      },
      existing_trustee: {
        reconnect: {
          title: 'Tengjast kosningunni',
          subtitle: 'Finndu trúnaðarlykilinn',
        },
        participate: {
          title: 'Taka þátt sem trúnaðarmaður',
          subtitle: 'Framkvæma niðurstöðuathafnir',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Allar atkvæðaumferðir',
          subtitle: 'Fá yfirlit yfir kosninguna',
        },
        status: {
          voting_in_progress: 'Atkvæðagreiðsla stendur yfir',
          voting_not_in_progress: 'Atkvæðagreiðsla stendur ekki yfir',
          mixing_and_decrypting: 'Blöndun og afkóðun',
          result_ready: 'Niðurstaðan er tilbúin',
          result_visible: 'Niðurstaðan er sýnileg',
          vr_scheduled: 'Áætlað',
        },
      },
    },
    root: {
      description: 'Að vera trúnaðarmaður í kosningu er ómetanlegt því það tryggir heilindi, gagnsæi og traust á lýðræðislegu ferli — hlutverk þitt verndar rödd fólksins.\n',
      register_trustee: 'Skrá sig sem trúnaðarmann',
      existing_trustee: 'Núverandi trúnaðarmaður',
    },
    registration: {
      title: 'Tengstu kosningunni og veldu staðsetningu fyrir trúnaðarlykilinn þinn',
      description: 'Sláðu fyrst inn kóðann sem þú fékkst í tölvupósti. Smelltu síðan á hnappinn til að velja stað á tækinu þínu þar sem trúnaðarlykillinn verður vistaður.',
      information_header: 'Um trúnaðarlykilsskrána',
      information: 'Trúnaðarlykilsskráin þín skiptir sköpum fyrir öryggi kosningaferlisins. Hún geymir dulkóðunarauðkenni þitt sem trúnaðarmanns, í formi trúnaðarlykils sem búinn er til í þröskuldsathöfninni. Í niðurstöðuathöfninni verður þessi skrá, ásamt skrám annarra trúnaðarmanna, notuð til að reikna kosninganiðurstöðuna nákvæmlega. Geymdu trúnaðarlykilsskrána á öruggum stað og í trúnaði, því heilindi kosningarinnar velta á henni.',
      form: {
        invitation_code_placeholder: 'Sláðu inn boðskóða',
      },
      actions: {
        connect: 'Tengjast og velja staðsetningu',
        connect_loading: 'Tengist...',
      },
    },
    trustees: {
      title: 'Trúnaðarmenn',
      subtitle: 'Trúnaðarmenn',
      loading: 'Hleður...',
      description: 'Þú ert nú tengd(ur) kosningunni.\nBeðið er eftir að allir aðrir trúnaðarmenn tengist og að lágmarksfjöldi trúnaðarmanna verði ákveðinn.\n',
    },
    threshold_ceremony: {
      title: 'Þröskuldsathöfn',
      description: 'Kerfið dulkóðar nú dulkóðunarlykilinn og skiptir honum á milli allra trúnaðarmannanna.',
      generating_polynomial: 'Margliða búin til',
      generating_secret: 'Leynilegir hlutdeildarhlutar búnir til og sendir',
      computing_key: 'Staðbundinn afkóðunarlykill reiknaður',
      progress: '{n} af {total}',
    },
    ceremony_successful: {
      title: 'Athöfnin tókst',
      ceremony_finished: 'Þröskuldsathöfninni er lokið með góðum árangri',
      backup: {
        title: 'Taktu afrit',
        subtitle: 'Afritaðu trúnaðarlykilinn á USB-lykil og geymdu hann á öruggum stað.',
        location: 'Þú finnur hann hér: ',
        suggestion: 'Haltu .trustee-key-skránum leyndum, líka eftir að kosningunni er lokið.',
      },
      actions: {
        close_app: 'Ég er búin(n) og tilbúin(n) að loka forritinu',
      },
    },
    reconnect: {
      title: 'Finndu trúnaðarlykilinn þinn',
      description: 'Finndu trúnaðarlykilinn þinn til að tengjast kosningu aftur.',
      information_header: 'Um trúnaðarlykilsskrána',
      information: 'Trúnaðarlykilsskráin þín skiptir sköpum fyrir öryggi kosningaferlisins. Hún geymir dulkóðunarauðkenni þitt sem trúnaðarmanns, í formi trúnaðarlykils sem búinn er til í þröskuldsathöfninni. Í niðurstöðuathöfninni verður þessi skrá, ásamt skrám annarra trúnaðarmanna, notuð til að reikna kosninganiðurstöðuna nákvæmlega. Geymdu trúnaðarlykilsskrána á öruggum stað og í trúnaði, því heilindi kosningarinnar velta á henni.',
      selected_file: 'Staðsetning valinnar skrár:',
      actions: {
        connect: 'Tengjast aftur',
        connect_loading: 'Tengist aftur...',
        browse_file: 'Leita að trúnaðarlykilsskrá til að tengjast',
        uploading: 'Hleður upp...',
      },
    },
    result: {
      title: 'Yfirlit kosningar',
      description: 'Þú ert tengd(ur) kosningunni og getur fylgst með framvindu hennar hér.',
      vr_description: 'Þessi síða fylgist með framvindu tiltekinnar atkvæðaumferðar í þessari kosningu.',
      trustees_present: 'Trúnaðarmenn viðstaddir núna: {n}/{total}',
    },
    connection_rejected: {
      title: 'Staðfesting mistókst',
      description_1: 'Þessi lykill veitir ekki aðgang að kosningunni.',
      description_2: 'Ef þú telur að þetta sé villa skaltu hafa samband við kosningastjórann eða prófa annan lykil.',
      retry: 'Reyna aftur með öðrum lykli',
      close: 'Loka forritinu',
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'Villa kom upp við afkóðun kjörseðlanna.',
      },
      fetch_board: {
        bad_status: 'Þjónninn skilaði ógildu svari þegar kjörseðlarnir voru sóttir.',
        failed_to_read: 'Ekki tókst að lesa kjörseðlana frá þjóninum.',
        failed_to_send: 'Ekki tókst að senda beiðni um að sækja kjörseðlana.',
      },
      general_error: 'Óvænt villa kom upp. Endurhlaðið forritinu.',
      mix: {
        mixing_failed: 'Villa kom upp við blöndun kjörseðlanna.',
      },
      source: {
        application: 'Villa kom upp',
        decryption: 'Afkóðun',
        mixing: 'Blöndun',
      },
      submit_decrypt: {
        bad_response: 'Þjónninn skilaði ógildu svari eftir að niðurstaða afkóðunar var send.',
        bad_url: 'Slóðin til að senda afkóðunina er ógild.',
        request_failed: 'Ekki tókst að senda niðurstöðu afkóðunar.',
      },
      submit_mixing: {
        bad_response: 'Þjónninn skilaði ógildu svari eftir að niðurstaða blöndunar var send.',
        bad_url: 'Slóðin til að senda blöndunina er ógild.',
        request_failed: 'Ekki tókst að senda niðurstöðu blöndunar.',
      },
      InvalidCharacterError: 'Tengikóðinn inniheldur ógilda stafi.',
      SyntaxError: 'Ekki er hægt að lesa tengikóðann þar sem hann er rangur, skemmdur eða ófullgerður.',
      MissingToken: 'Auðkennið vantar í tengikóðann.',
      ConnectionRefused: 'Þjónninn hafnaði tengingunni.',
      InvalidUrl: 'Slóð kosningarinnar vantar í tengikóðann.',
      FileIncorrect: 'Skráin sem þú valdir er ekki .trustee-key-skrá.',
      FileEmpty: 'Lykillinn sem þú valdir er tómur.',
      FileCorrupted: 'Lykillinn sem þú valdir er skemmdur.',
      FileIncomplete: 'Upplýsingar vantar í lykilinn sem þú valdir.',
    },
    components: {
      app_error: {
        dismiss: 'Hunsa villu',
      },
      status_card: {
        no_name: 'Óþekkt nafn',
        no_step: 'Óþekkt skref',
      },
      ceremony_successful_toast: {
        message: 'Þröskuldsathöfnin tókst',
      },
      voting_round: {
        ceremony_starting: 'Niðurstöðuathöfn hefst...',
        voting_in_progress: 'Atkvæðagreiðsla stendur yfir',
        voting_closed: 'Atkvæðagreiðsla stendur ekki yfir',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Hleður...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Stækka',
          aria_collapse: 'Fella saman',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Valkostur',
            group: 'Listi',
            count: 'Fjöldi atkvæða',
            comparative_figure: 'Samanburðartala',
          },
          total_count: 'Heildarfjöldi',
          summary: {
            seats: 'Sæti',
            distribution: 'Úthlutunartala',
            elected: 'Kjörinn',
            tied: 'Jafnt',
            null_votes: 'Ógild atkvæði',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Ógild atkvæði',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Sæti',
            candidate: 'Frambjóðandi',
            round_n: 'Umferð {n}',
          },
          summary: {
            seats: 'Sæti',
            distribution: 'Úthlutunartala',
            elected: 'Kjörinn',
            tied: 'Jafnt',
            null_votes: 'Ógild atkvæði',
            blank_votes: 'Auð atkvæði',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Sæti {n}',
          header: {
            candidate: 'Frambjóðandi',
            round_n: 'Umferð {n}',
          },
          summary: {
            transfered_votes: 'Atkvæði flutt frá útilokuðum frambjóðendum',
            exhausted: 'Tæmdir kjörseðlar',
            not_included_count: 'Atkvæði greidd kjörnum frambjóðendum sem ekki eru talin fyrir þetta sæti',
            abstain: 'Situr hjá',
            total_votes: 'Atkvæði alls',
            quota: 'Kvóti sem þarf til kjörs',
            null_votes: 'Ógild atkvæði',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Leyfðar skráargerðir:',
          primary: 'Dragðu og slepptu skrá hingað',
          secondary: {
            start: 'eða',
            strong: 'veldu skrá',
            end: 'úr tækinu',
          },
          release: 'Slepptu til að setja skrárnar hér.',
          current: 'Núverandi útgáfa:',
          uploading: 'Hleður upp:',
          alt_preview: 'Forskoðun núverandi myndar',
          remove_file: 'Fjarlægja',
          download_file: 'Sækja',
        },
        KXDhondtSummary: {
          header: {
            party: 'Flokkur',
            seat_n: 'Sæti {n}',
          },
          summary: {
            distribution: 'Úthlutunartala',
            seats: 'Sæti alls',
            blank: 'Auð atkvæði',
            null_votes: 'Ógild atkvæði',
            seat_count: {
              no_seats: 'Engin sæti',
              one_seat: '1 sæti',
              n_seats: '{n} sæti',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Hlutverk þitt:',
            mixer: 'Blandari',
            decrypter: 'Afkóðari',
            observer: 'Áhorfandi',
            all: 'Blandari og afkóðari',
          },
          status: {
            label: 'Staða:',
            initial: 'Frumstillir',
            mixing: 'Blöndun',
            decrypting: 'Afkóðun',
            mapping: 'Vörpun',
            aggregating: 'Samantekt',
            finished: 'Lokið',
          },
          mixes: {
            label: 'Blandanir:',
          },
          decryptions: {
            label: 'Afkóðanir:',
          },
          elapsed: {
            label: 'Liðinn tími:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Valkostur',
            option_image: 'Mynd valkosts',
          },
        },
      },
    },
    actions: {
      back: 'Til baka',
      close: 'Loka',
    },
  },
}
