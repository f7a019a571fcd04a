export default {
  en: {
    connection_issue: 'Connection issue',
    connection_lost: 'Connection lost, trying to reconnect...',
    app: {
      logo_alt: 'Technology by Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'New Trustee',
        },
        existing_trustee: {
          header: 'Re-Connect as Trustee',
        },
        unknown: {
          header: 'Unknown Route',
        },
      },
    },
    menu: {
      register: 'Register as trustee',
      reconnect: 'Reconnect as trustee',
      reset_app: 'Restart',
    },
    toasts: {
      waiting: 'Waiting',
      and_more: 'And {count} more tasks running...',
      submitting_result: 'Submitting result',
      delivering_cryptograms: 'Delivering cryptograms',
      task_complete: 'Completed',
      progress_aria: 'Task progress',
      progress: {
        mixing: 'Mixing',
        proving_mix: 'Validating mixing',
        decrypting: 'Decrypting',
        proving_decryption: 'Validating decryption',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: 'Connect to election',
          subtitle: 'Choose location for trustee-key',
        },
        trustees: {
          title: 'Trustees',
          subtitle: 'All trustees must be connected',
        },
        compute_keys: {
          title: 'Threshold ceremony',
          subtitle: 'Cryptographic process initialises',
        },
        ceremony_successful: {
          title: 'Ceremony finished',
          subtitle: 'Partial keys are distributed',
        },
      },
      existing_trustee: {
        reconnect: {
          title: 'Connect to the election',
          subtitle: 'Locate trustee-key',
        },
        participate: {
          title: 'Participate as trustee',
          subtitle: 'Perform result ceremonies',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'All voting rounds',
          subtitle: 'Get the election overview',
        },
        status: {
          voting_in_progress: 'Voting in progress',
          voting_not_in_progress: 'Voting is not in progress',
          mixing_and_decrypting: 'Mixing and Decrypting',
          result_ready: 'Result is ready',
          result_visible: 'Result is visible',
          vr_scheduled: 'Scheduled',
        },
      },
    },
    root: {
      description: 'Being a trustee for an election is invaluable because it ensures integrity, transparency, and trust in the democratic process — your role safeguards the voice of the people.\n',
      register_trustee: 'Register as trustee',
      existing_trustee: 'Existing Trustee',
    },
    registration: {
      title: 'Connect to election and choose location for your trustee-key',
      description: 'First, insert the code received via email. Then click the button to pick a location on your device to save the trustee-key.',
      information_header: 'Trustee-key file explained',
      information: 'Your trustee-key file is crucial to the security of the election process. It contains your trustee cryptographic identity, in form of a trustee key, generated during the threshold ceremony. During the result ceremony, this file, along with those from other trustees, will be used to accurately calculate the election result. Please store the trustee-key file safely and privately, as the election integrity depends on it.',
      form: {
        invitation_code_placeholder: 'Insert invitation code',
      },
      actions: {
        connect: 'Connect and choose location',
        connect_loading: 'Connecting...',
      },
    },
    trustees: {
      title: 'Trustees',
      subtitle: 'Trustees',
      loading: 'Loading...',
      description: 'You are now connected to the election.\nWaiting for all other trustees to connect and a minimum number of trustees needed to be set.\n',
    },
    threshold_ceremony: {
      title: 'Threshold Ceremony',
      description: 'System is now encrypting and dividing the encryption key among all the trustees.',
      generating_polynomial: 'Generating polynomial',
      generating_secret: 'Generating and sending partial secret shares',
      computing_key: 'Computing local decryption key',
      progress: '{n} of {total}',
    },
    ceremony_successful: {
      title: 'Ceremony successful',
      ceremony_finished: 'Threshold ceremony has successfully finished',
      backup: {
        title: 'Take a back-up',
        subtitle: 'Copy the trustee-key to a USB drive and keep it safe.',
        location: 'You can find it here: ',
        suggestion: 'Keep the .trustee-key files private, even after the election has finished.',
      },
      actions: {
        close_app: 'I am finished and ready to close the application',
      },
    },
    reconnect: {
      title: 'Locate your trustee-key',
      description: 'Locate your trustee-key to reconnect to an election.',
      information_header: 'Trustee-key file explained',
      information: 'Your trustee-key file is crucial to the security of the election process. It contains your trustee cryptographic identity, in form of a trustee key, generated during the threshold ceremony. During the result ceremony, this file, along with those from other trustees, will be used to accurately calculate the election result. Please store the trustee-key file safely and privately, as the election integrity depends on it.',
      selected_file: 'Selected file location:',
      actions: {
        connect: 'Reconnect',
        connect_loading: 'Reconnecting...',
        browse_file: 'Browse for trustee-key file to connect',
        uploading: 'Uploading...',
      },
    },
    result: {
      title: 'Election overview',
      description: 'You are connected to the election and can follow the election progress here.',
      vr_description: 'This page follows the progress of specific voting round within this election.',
      trustees_present: '{n}/{total} Trustees are currently present',
    },
    connection_rejected: {
      title: 'Validation Failed',
      description_1: 'This key does not provide access to the election.',
      description_2: 'If you believe this is an error, please contact the election manager or try a different key.',
      retry: 'Retry with a different key',
      close: 'Close application',
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'An error occurred while decrypting ballots.',
      },
      fetch_board: {
        bad_status: 'The server returned an invalid response while fetching the ballots.',
        failed_to_read: 'Failed to read the ballots from the server.',
        failed_to_send: 'Failed to send request to fetch the ballots.',
      },
      general_error: 'An unexpected error occurred. Please reload the application.',
      mix: {
        mixing_failed: 'An error occurred while mixing ballots.',
      },
      source: {
        application: 'An error occurred',
        decryption: 'Decryption',
        mixing: 'Mixing',
      },
      submit_decrypt: {
        bad_response: 'The server returned an invalid response after submitting the decryption result.',
        bad_url: 'The decryption submission URL is invalid.',
        request_failed: 'Failed to submit the decryption result.',
      },
      submit_mixing: {
        bad_response: 'The server returned an invalid response after submitting the mixing result.',
        bad_url: 'The mixing submission URL is invalid.',
        request_failed: 'Failed to submit the mixing result.',
      },
      InvalidCharacterError: 'The connection code contains invalid characters.',
      SyntaxError: 'The connection code cannot be parsed because it is incorrect, corrupted or incomplete.',
      MissingToken: 'The token is missing in the connection code.',
      ConnectionRefused: 'The server has refused the connection.',
      InvalidUrl: 'The election URL is missing in the connection code.',
      FileIncorrect: 'The file you selected is not a .trustee-key file.',
      FileEmpty: 'The key you selected is empty.',
      FileCorrupted: 'The key you selected is corrupted.',
      FileIncomplete: 'The key you selected is missing information.',
    },
    components: {
      app_error: {
        dismiss: 'Dismiss error',
      },
      status_card: {
        no_name: 'Unknown name',
        no_step: 'Unknown step',
      },
      ceremony_successful_toast: {
        message: 'Threshold ceremony successful',
      },
      voting_round: {
        ceremony_starting: 'Result ceremony starting...',
        voting_in_progress: 'Voting is in progress',
        voting_closed: 'Voting is not in progress',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'Loading...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'Expand',
          aria_collapse: 'Collapse',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'Option',
            group: 'List',
            count: 'Votes count',
            comparative_figure: 'Comparative figure',
          },
          total_count: 'Total count',
          summary: {
            seats: 'Seats',
            distribution: 'Distribution number',
            elected: 'Elected',
            tied: 'Tied',
            null_votes: 'Null votes',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'Null votes',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'Position',
            candidate: 'Candidate',
            round_n: 'Round {n}',
          },
          summary: {
            seats: 'Seats',
            distribution: 'Distribution number',
            elected: 'Elected',
            tied: 'Tied',
            null_votes: 'Null votes',
            blank_votes: 'Blank votes',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'Seat {n}',
          header: {
            candidate: 'Candidate',
            round_n: 'Round {n}',
          },
          summary: {
            transfered_votes: 'Transferred votes from eliminated candidates',
            exhausted: 'Exhausted ballots',
            not_included_count: 'Votes for elected candidates not included in the count for this seat',
            abstain: 'Abstain',
            total_votes: 'Total votes',
            quota: 'Quota needed for election',
            null_votes: 'Null votes',
          },
        },
        KXFileInput: {
          acceptedFormats: 'Accepted File Types:',
          primary: 'Drag & drop any file here',
          secondary: {
            start: 'or',
            strong: 'browse file',
            end: 'from device',
          },
          release: 'Release to drop files here.',
          current: 'Current version:',
          uploading: 'Uploading:',
          alt_preview: 'Current image preview',
          remove_file: 'Remove',
          download_file: 'Download',
        },
        KXDhondtSummary: {
          header: {
            party: 'Party',
            seat_n: 'Seat {n}',
          },
          summary: {
            distribution: 'Distribution number',
            seats: 'Total seats',
            blank: 'Blank votes',
            null_votes: 'Null Votes',
            seat_count: {
              no_seats: 'No seats',
              one_seat: '1 seat',
              n_seats: '{n} seats',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'Your role:',
            mixer: 'Mixer',
            decrypter: 'Decrypter',
            observer: 'Observer',
            all: 'Mixer and Decrypter',
          },
          status: {
            label: 'Status:',
            initial: 'Initializing',
            mixing: 'Mixing',
            decrypting: 'Decrypting',
            mapping: 'Mapping',
            aggregating: 'Aggregating',
            finished: 'Finished',
          },
          mixes: {
            label: 'Mixes:',
          },
          decryptions: {
            label: 'Decryptions:',
          },
          elapsed: {
            label: 'Elapsed:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'Option',
            option_image: 'Option image',
          },
        },
      },
    },
    actions: {
      back: 'Back',
      close: 'Close',
    },
  },
}
