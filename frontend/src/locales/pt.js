export default {
  pt: {
    connection_issue: 'Problema de ligação',
    connection_lost: 'Ligação perdida, a tentar restabelecer...',
    app: {
      logo_alt: 'Tecnologia da Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Novo depositário',
        },
        existing_trustee: {
          header: 'Voltar a ligar como depositário',
        },
        unknown: {
          header: 'Rota desconhecida',
        },
      },
    },
    menu: {
      register: 'Registar como depositário',
      reconnect: 'Voltar a ligar como depositário',
      reset_app: 'Reiniciar',
    },
    toasts: {
      waiting: 'A aguardar',
      and_more: 'E mais {count} tarefas em execução...',
      submitting_result: 'A enviar o resultado',
      delivering_cryptograms: 'A entregar criptogramas',
      task_complete: 'Concluído',
      progress_aria: 'Progresso da tarefa',
      progress: {
        mixing: 'A misturar',
        proving_mix: 'A validar a mistura',
        decrypting: 'A desencriptar',
        proving_decryption: 'A validar a desencriptação',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: 'Ligar à eleição',
          subtitle: 'Escolher a localização da chave de depositário',
        },
        trustees: {
          title: 'Depositários',
          subtitle: 'Todos os depositários têm de estar ligados',
        },
        compute_keys: {
          title: 'Cerimónia de limiar',
          subtitle: 'O processo criptográfico é iniciado',
        },
        ceremony_successful: {
          title: 'Cerimónia concluída',
          subtitle: 'As chaves parciais estão distribuídas',
        },
      },
      existing_trustee: {
        reconnect: {
          title: 'Ligar à eleição',
          subtitle: 'Localizar a chave de depositário',
        },
        participate: {
          title: 'Participar como depositário',
          subtitle: 'Realizar as cerimónias de resultados',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Todas as rondas de votação',
          subtitle: 'Obter a visão geral da eleição',
        },
        status: {
          voting_in_progress: 'Votação em curso',
          voting_not_in_progress: 'A votação não está em curso',
          mixing_and_decrypting: 'Mistura e desencriptação',
          result_ready: 'O resultado está pronto',
          result_visible: 'O resultado está visível',
          vr_scheduled: 'Agendada',
        },
      },
    },
    root: {
      description: 'Ser depositário de uma eleição é inestimável, porque garante a integridade, a transparência e a confiança no processo democrático — o seu papel protege a voz do povo.\n',
      register_trustee: 'Registar como depositário',
      existing_trustee: 'Depositário existente',
    },
    registration: {
      title: 'Ligue-se à eleição e escolha a localização da sua chave de depositário',
      description: 'Primeiro, introduza o código recebido por e-mail. Depois, clique no botão para escolher uma localização no seu dispositivo onde guardar a chave de depositário.',
      information_header: 'O ficheiro da chave de depositário explicado',
      information: 'O ficheiro da sua chave de depositário é crucial para a segurança do processo eleitoral. Contém a sua identidade criptográfica de depositário, sob a forma de uma chave de depositário gerada durante a cerimónia de limiar. Durante a cerimónia de resultados, este ficheiro, juntamente com os dos outros depositários, será utilizado para calcular com exatidão o resultado da eleição. Guarde o ficheiro da chave de depositário de forma segura e privada, pois a integridade da eleição depende dele.',
      form: {
        invitation_code_placeholder: 'Introduza o código de convite',
      },
      actions: {
        connect: 'Ligar e escolher a localização',
        connect_loading: 'A ligar...',
      },
    },
    trustees: {
      title: 'Depositários',
      subtitle: 'Depositários',
      loading: 'A carregar...',
      description: 'Está agora ligado à eleição.\nA aguardar que todos os outros depositários se liguem e que seja definido o número mínimo de depositários necessários.\n',
    },
    threshold_ceremony: {
      title: 'Cerimónia de limiar',
      description: 'O sistema está a encriptar a chave de encriptação e a dividi-la por todos os depositários.',
      generating_polynomial: 'A gerar o polinómio',
      generating_secret: 'A gerar e enviar as partes secretas parciais',
      computing_key: 'A calcular a chave de desencriptação local',
      progress: '{n} de {total}',
    },
    ceremony_successful: {
      title: 'Cerimónia bem-sucedida',
      ceremony_finished: 'A cerimónia de limiar foi concluída com êxito',
      backup: {
        title: 'Faça uma cópia de segurança',
        subtitle: 'Copie a chave de depositário para uma pen USB e guarde-a em segurança.',
        location: 'Pode encontrá-la aqui: ',
        suggestion: 'Mantenha os ficheiros .trustee-key privados, mesmo depois de a eleição terminar.',
      },
      actions: {
        close_app: 'Terminei e estou pronto para fechar a aplicação',
      },
    },
    reconnect: {
      title: 'Localize a sua chave de depositário',
      description: 'Localize a sua chave de depositário para voltar a ligar-se a uma eleição.',
      information_header: 'O ficheiro da chave de depositário explicado',
      information: 'O ficheiro da sua chave de depositário é crucial para a segurança do processo eleitoral. Contém a sua identidade criptográfica de depositário, sob a forma de uma chave de depositário gerada durante a cerimónia de limiar. Durante a cerimónia de resultados, este ficheiro, juntamente com os dos outros depositários, será utilizado para calcular com exatidão o resultado da eleição. Guarde o ficheiro da chave de depositário de forma segura e privada, pois a integridade da eleição depende dele.',
      selected_file: 'Localização do ficheiro selecionado:',
      actions: {
        connect: 'Voltar a ligar',
        connect_loading: 'A restabelecer a ligação...',
        browse_file: 'Procurar o ficheiro da chave de depositário para ligar',
        uploading: 'A carregar...',
      },
    },
    result: {
      title: 'Visão geral da eleição',
      description: 'Está ligado à eleição e pode acompanhar aqui o seu progresso.',
      vr_description: 'Esta página acompanha o progresso de uma ronda de votação específica desta eleição.',
      trustees_present: '{n}/{total} depositários estão presentes neste momento',
    },
    connection_rejected: {
      title: 'Falha na validação',
      description_1: 'Esta chave não dá acesso à eleição.',
      description_2: 'Se considera que se trata de um erro, contacte o responsável pela eleição ou experimente outra chave.',
      retry: 'Tentar novamente com outra chave',
      close: 'Fechar a aplicação',
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'Ocorreu um erro ao desencriptar os boletins.',
      },
      fetch_board: {
        bad_status: 'O servidor devolveu uma resposta inválida ao obter os boletins.',
        failed_to_read: 'Não foi possível ler os boletins do servidor.',
        failed_to_send: 'Não foi possível enviar o pedido para obter os boletins.',
      },
      general_error: 'Ocorreu um erro inesperado. Volte a carregar a aplicação.',
      mix: {
        mixing_failed: 'Ocorreu um erro ao misturar os boletins.',
      },
      source: {
        application: 'Ocorreu um erro',
        decryption: 'Desencriptação',
        mixing: 'Mistura',
      },
      submit_decrypt: {
        bad_response: 'O servidor devolveu uma resposta inválida depois do envio do resultado da desencriptação.',
        bad_url: 'O URL de envio da desencriptação é inválido.',
        request_failed: 'Não foi possível enviar o resultado da desencriptação.',
      },
      submit_mixing: {
        bad_response: 'O servidor devolveu uma resposta inválida depois do envio do resultado da mistura.',
        bad_url: 'O URL de envio da mistura é inválido.',
        request_failed: 'Não foi possível enviar o resultado da mistura.',
      },
      InvalidCharacterError: 'O código de ligação contém caracteres inválidos.',
      SyntaxError: 'Não é possível interpretar o código de ligação porque está incorreto, danificado ou incompleto.',
      MissingToken: 'Falta o token no código de ligação.',
      ConnectionRefused: 'O servidor recusou a ligação.',
      InvalidUrl: 'Falta o URL da eleição no código de ligação.',
      FileIncorrect: 'O ficheiro selecionado não é um ficheiro .trustee-key.',
      FileEmpty: 'A chave selecionada está vazia.',
      FileCorrupted: 'A chave selecionada está danificada.',
      FileIncomplete: 'Faltam informações na chave selecionada.',
    },
    components: {
      app_error: {
        dismiss: 'Dispensar o erro',
      },
      status_card: {
        no_name: 'Nome desconhecido',
        no_step: 'Passo desconhecido',
      },
      ceremony_successful_toast: {
        message: 'Cerimónia de limiar bem-sucedida',
      },
      voting_round: {
        ceremony_starting: 'A iniciar a cerimónia de resultados...',
        voting_in_progress: 'A votação está em curso',
        voting_closed: 'A votação não está em curso',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'A carregar...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Expandir',
          aria_collapse: 'Recolher',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Opção',
            group: 'Lista',
            count: 'Número de votos',
            comparative_figure: 'Valor comparativo',
          },
          total_count: 'Contagem total',
          summary: {
            seats: 'Mandatos',
            distribution: 'Número de distribuição',
            elected: 'Eleito',
            tied: 'Empate',
            null_votes: 'Votos nulos',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Votos nulos',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Posição',
            candidate: 'Candidato',
            round_n: 'Ronda {n}',
          },
          summary: {
            seats: 'Mandatos',
            distribution: 'Número de distribuição',
            elected: 'Eleito',
            tied: 'Empate',
            null_votes: 'Votos nulos',
            blank_votes: 'Votos em branco',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Mandato {n}',
          header: {
            candidate: 'Candidato',
            round_n: 'Ronda {n}',
          },
          summary: {
            transfered_votes: 'Votos transferidos de candidatos eliminados',
            exhausted: 'Boletins esgotados',
            not_included_count: 'Votos em candidatos eleitos não incluídos na contagem deste mandato',
            abstain: 'Abstenção',
            total_votes: 'Total de votos',
            quota: 'Quota necessária para a eleição',
            null_votes: 'Votos nulos',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Tipos de ficheiro aceites:',
          primary: 'Arraste e largue qualquer ficheiro aqui',
          secondary: {
            start: 'ou',
            strong: 'procure um ficheiro',
            end: 'no dispositivo',
          },
          release: 'Solte para largar os ficheiros aqui.',
          current: 'Versão atual:',
          uploading: 'A carregar:',
          alt_preview: 'Pré-visualização da imagem atual',
          remove_file: 'Remover',
          download_file: 'Transferir',
        },
        KXDhondtSummary: {
          header: {
            party: 'Partido',
            seat_n: 'Mandato {n}',
          },
          summary: {
            distribution: 'Número de distribuição',
            seats: 'Total de mandatos',
            blank: 'Votos em branco',
            null_votes: 'Votos nulos',
            seat_count: {
              no_seats: 'Nenhum mandato',
              one_seat: '1 mandato',
              n_seats: '{n} mandatos',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'A sua função:',
            mixer: 'Misturador',
            decrypter: 'Desencriptador',
            observer: 'Observador',
            all: 'Misturador e desencriptador',
          },
          status: {
            label: 'Estado:',
            initial: 'A inicializar',
            mixing: 'A misturar',
            decrypting: 'A desencriptar',
            mapping: 'A mapear',
            aggregating: 'A agregar',
            finished: 'Concluído',
          },
          mixes: {
            label: 'Misturas:',
          },
          decryptions: {
            label: 'Desencriptações:',
          },
          elapsed: {
            label: 'Decorrido:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Opção',
            option_image: 'Imagem da opção',
          },
        },
      },
    },
    actions: {
      back: 'Voltar',
      close: 'Fechar',
    },
  },
}
