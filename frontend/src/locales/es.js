export default {
  es: {
    connection_issue: 'Problema de conexión',
    connection_lost: 'Conexión perdida, intentando reconectar...',
    app: {
      logo_alt: 'Tecnología de Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'Nuevo custodio',
        },
        existing_trustee: {
          header: 'Volver a conectarse como custodio',
        },
        unknown: {
          header: 'Ruta desconocida',
        },
      },
    },
    menu: {
      register: 'Registrarse como custodio',
      reconnect: 'Volver a conectarse como custodio',
      reset_app: 'Reiniciar',
    },
    toasts: {
      waiting: 'En espera',
      and_more: 'Y {count} tareas más en curso...',
      submitting_result: 'Enviando el resultado',
      delivering_cryptograms: 'Entregando criptogramas',
      task_complete: 'Completado',
      progress_aria: 'Progreso de la tarea',
      progress: {
        mixing: 'Mezclando',
        proving_mix: 'Validando la mezcla',
        decrypting: 'Descifrando',
        proving_decryption: 'Validando el descifrado',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: 'Conectarse a la elección',
          subtitle: 'Elegir la ubicación de la clave de custodio',
        },
        trustees: {
          title: 'Custodios',
          subtitle: 'Todos los custodios deben estar conectados',
        },
        compute_keys: {
          title: 'Ceremonia de umbral',
          subtitle: 'Se inicia el proceso criptográfico',
        },
        ceremony_successful: {
          title: 'Ceremonia finalizada',
          subtitle: 'Las claves parciales están distribuidas',
        },
      },
      existing_trustee: {
        reconnect: {
          title: 'Conectarse a la elección',
          subtitle: 'Localizar la clave de custodio',
        },
        participate: {
          title: 'Participar como custodio',
          subtitle: 'Realizar las ceremonias de resultados',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'Todas las rondas de votación',
          subtitle: 'Ver el resumen de la elección',
        },
        status: {
          voting_in_progress: 'Votación en curso',
          voting_not_in_progress: 'La votación no está en curso',
          mixing_and_decrypting: 'Mezcla y descifrado',
          result_ready: 'El resultado está listo',
          result_visible: 'El resultado es visible',
          vr_scheduled: 'Programada',
        },
      },
    },
    root: {
      description: 'Ser custodio de una elección es de un valor incalculable, porque garantiza la integridad, la transparencia y la confianza en el proceso democrático — su función protege la voz del pueblo.\n',
      register_trustee: 'Registrarse como custodio',
      existing_trustee: 'Custodio existente',
    },
    registration: {
      title: 'Conéctese a la elección y elija la ubicación de su clave de custodio',
      description: 'Primero, introduzca el código recibido por correo electrónico. Después, haga clic en el botón para elegir una ubicación en su dispositivo donde guardar la clave de custodio.',
      information_header: 'El archivo de clave de custodio, explicado',
      information: 'Su archivo de clave de custodio es fundamental para la seguridad del proceso electoral. Contiene su identidad criptográfica de custodio, en forma de una clave de custodio generada durante la ceremonia de umbral. Durante la ceremonia de resultados, este archivo, junto con los de los demás custodios, se utilizará para calcular con exactitud el resultado de la elección. Guarde el archivo de clave de custodio de forma segura y privada, ya que la integridad de la elección depende de ello.',
      form: {
        invitation_code_placeholder: 'Introduzca el código de invitación',
      },
      actions: {
        connect: 'Conectar y elegir ubicación',
        connect_loading: 'Conectando...',
      },
    },
    trustees: {
      title: 'Custodios',
      subtitle: 'Custodios',
      loading: 'Cargando...',
      description: 'Ya está conectado a la elección.\nEsperando a que se conecten todos los demás custodios y a que se fije el número mínimo de custodios necesarios.\n',
    },
    threshold_ceremony: {
      title: 'Ceremonia de umbral',
      description: 'El sistema está cifrando la clave de cifrado y repartiéndola entre todos los custodios.',
      generating_polynomial: 'Generando el polinomio',
      generating_secret: 'Generando y enviando las partes secretas parciales',
      computing_key: 'Calculando la clave de descifrado local',
      progress: '{n} de {total}',
    },
    ceremony_successful: {
      title: 'Ceremonia completada con éxito',
      ceremony_finished: 'La ceremonia de umbral ha finalizado correctamente',
      backup: {
        title: 'Haga una copia de seguridad',
        subtitle: 'Copie la clave de custodio en una memoria USB y guárdela en un lugar seguro.',
        location: 'Puede encontrarla aquí: ',
        suggestion: 'Mantenga privados los archivos .trustee-key, incluso después de que la elección haya terminado.',
      },
      actions: {
        close_app: 'He terminado y estoy listo para cerrar la aplicación',
      },
    },
    reconnect: {
      title: 'Localice su clave de custodio',
      description: 'Localice su clave de custodio para volver a conectarse a una elección.',
      information_header: 'El archivo de clave de custodio, explicado',
      information: 'Su archivo de clave de custodio es fundamental para la seguridad del proceso electoral. Contiene su identidad criptográfica de custodio, en forma de una clave de custodio generada durante la ceremonia de umbral. Durante la ceremonia de resultados, este archivo, junto con los de los demás custodios, se utilizará para calcular con exactitud el resultado de la elección. Guarde el archivo de clave de custodio de forma segura y privada, ya que la integridad de la elección depende de ello.',
      selected_file: 'Ubicación del archivo seleccionado:',
      actions: {
        connect: 'Volver a conectar',
        connect_loading: 'Reconectando...',
        browse_file: 'Buscar el archivo de clave de custodio para conectarse',
        uploading: 'Subiendo...',
      },
    },
    result: {
      title: 'Resumen de la elección',
      description: 'Está conectado a la elección y puede seguir aquí su progreso.',
      vr_description: 'Esta página sigue el progreso de una ronda de votación concreta de esta elección.',
      trustees_present: '{n}/{total} custodios están presentes en este momento',
    },
    connection_rejected: {
      title: 'La validación ha fallado',
      description_1: 'Esta clave no da acceso a la elección.',
      description_2: 'Si cree que se trata de un error, póngase en contacto con el responsable de la elección o pruebe con otra clave.',
      retry: 'Reintentar con otra clave',
      close: 'Cerrar la aplicación',
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'Se ha producido un error al descifrar las papeletas.',
      },
      fetch_board: {
        bad_status: 'El servidor ha devuelto una respuesta no válida al obtener las papeletas.',
        failed_to_read: 'No se han podido leer las papeletas del servidor.',
        failed_to_send: 'No se ha podido enviar la solicitud para obtener las papeletas.',
      },
      general_error: 'Se ha producido un error inesperado. Vuelva a cargar la aplicación.',
      mix: {
        mixing_failed: 'Se ha producido un error al mezclar las papeletas.',
      },
      source: {
        application: 'Se ha producido un error',
        decryption: 'Descifrado',
        mixing: 'Mezcla',
      },
      submit_decrypt: {
        bad_response: 'El servidor ha devuelto una respuesta no válida tras enviar el resultado del descifrado.',
        bad_url: 'La URL de envío del descifrado no es válida.',
        request_failed: 'No se ha podido enviar el resultado del descifrado.',
      },
      submit_mixing: {
        bad_response: 'El servidor ha devuelto una respuesta no válida tras enviar el resultado de la mezcla.',
        bad_url: 'La URL de envío de la mezcla no es válida.',
        request_failed: 'No se ha podido enviar el resultado de la mezcla.',
      },
      InvalidCharacterError: 'El código de conexión contiene caracteres no válidos.',
      SyntaxError: 'El código de conexión no se puede interpretar porque es incorrecto, está dañado o está incompleto.',
      MissingToken: 'Falta el token en el código de conexión.',
      ConnectionRefused: 'El servidor ha rechazado la conexión.',
      InvalidUrl: 'Falta la URL de la elección en el código de conexión.',
      FileIncorrect: 'El archivo seleccionado no es un archivo .trustee-key.',
      FileEmpty: 'La clave seleccionada está vacía.',
      FileCorrupted: 'La clave seleccionada está dañada.',
      FileIncomplete: 'A la clave seleccionada le falta información.',
    },
    components: {
      app_error: {
        dismiss: 'Descartar el error',
      },
      status_card: {
        no_name: 'Nombre desconocido',
        no_step: 'Paso desconocido',
      },
      ceremony_successful_toast: {
        message: 'Ceremonia de umbral completada con éxito',
      },
      voting_round: {
        ceremony_starting: 'Iniciando la ceremonia de resultados...',
        voting_in_progress: 'La votación está en curso',
        voting_closed: 'La votación no está en curso',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Cargando...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Expandir',
          aria_collapse: 'Contraer',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Opción',
            group: 'Lista',
            count: 'Número de votos',
            comparative_figure: 'Cifra comparativa',
          },
          total_count: 'Recuento total',
          summary: {
            seats: 'Escaños',
            distribution: 'Número de reparto',
            elected: 'Elegido',
            tied: 'Empate',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Votos nulos',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Posición',
            candidate: 'Candidato',
            round_n: 'Ronda {n}',
          },
          summary: {
            seats: 'Escaños',
            distribution: 'Número de reparto',
            elected: 'Elegido',
            tied: 'Empate',
            null_votes: 'Votos nulos',
            blank_votes: 'Votos en blanco',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Escaño {n}',
          header: {
            candidate: 'Candidato',
            round_n: 'Ronda {n}',
          },
          summary: {
            transfered_votes: 'Votos transferidos de candidatos eliminados',
            exhausted: 'Papeletas agotadas',
            not_included_count: 'Votos a candidatos elegidos no incluidos en el recuento de este escaño',
            abstain: 'Abstención',
            total_votes: 'Total de votos',
            quota: 'Cuota necesaria para ser elegido',
            null_votes: 'Votos nulos',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Tipos de archivo aceptados:',
          primary: 'Arrastre y suelte cualquier archivo aquí',
          secondary: {
            start: 'o',
            strong: 'busque un archivo',
            end: 'en el dispositivo',
          },
          release: 'Suelte para colocar los archivos aquí.',
          current: 'Versión actual:',
          uploading: 'Subiendo:',
          alt_preview: 'Vista previa de la imagen actual',
          remove_file: 'Eliminar',
          download_file: 'Descargar',
        },
        KXDhondtSummary: {
          header: {
            party: 'Partido',
            seat_n: 'Escaño {n}',
          },
          summary: {
            distribution: 'Número de reparto',
            seats: 'Total de escaños',
            blank: 'Votos en blanco',
            null_votes: 'Votos nulos',
            seat_count: {
              no_seats: 'Ningún escaño',
              one_seat: '1 escaño',
              n_seats: '{n} escaños',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Su función:',
            mixer: 'Mezclador',
            decrypter: 'Descifrador',
            observer: 'Observador',
            all: 'Mezclador y descifrador',
          },
          status: {
            label: 'Estado:',
            initial: 'Inicializando',
            mixing: 'Mezclando',
            decrypting: 'Descifrando',
            mapping: 'Asignando',
            aggregating: 'Agregando',
            finished: 'Finalizado',
          },
          mixes: {
            label: 'Mezclas:',
          },
          decryptions: {
            label: 'Descifrados:',
          },
          elapsed: {
            label: 'Transcurrido:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Opción',
            option_image: 'Imagen de la opción',
          },
        },
      },
    },
    actions: {
      back: 'Atrás',
      close: 'Cerrar',
    },
  },
}
