export default {
  ar: {
    connection_issue: 'مشكلة في الاتصال',
    connection_lost: 'انقطع الاتصال، جار محاولة إعادة الاتصال...',
    app: {
      logo_alt: 'تقنية من Veso Global',
      header_line_1: 'Korvel',
      header_line_2: 'Application',
      flow: {
        new_trustee: {
          header: 'أمين جديد',
        },
        existing_trustee: {
          header: 'إعادة الاتصال كأمين',
        },
        unknown: {
          header: 'مسار غير معروف',
        },
      },
    },
    menu: {
      register: 'التسجيل كأمين',
      reconnect: 'إعادة الاتصال كأمين',
      reset_app: 'إعادة التشغيل',
    },
    toasts: {
      waiting: 'في الانتظار',
      and_more: 'مهام أخرى قيد التشغيل: {count}...',
      submitting_result: 'جار إرسال النتيجة',
      delivering_cryptograms: 'جار تسليم الرسائل المشفرة',
      task_complete: 'اكتملت',
      progress_aria: 'تقدم المهمة',
      progress: {
        mixing: 'جار الخلط',
        proving_mix: 'جار التحقق من الخلط',
        decrypting: 'جار فك التشفير',
        proving_decryption: 'جار التحقق من فك التشفير',
      },
    },
    sidebar: {
      new_trustee: {
        registration: {
          title: 'الاتصال بالانتخابات',
          subtitle: 'اختيار موقع مفتاح الأمين',
        },
        trustees: {
          title: 'الأمناء',
          subtitle: 'يجب أن يكون جميع الأمناء متصلين',
        },
        compute_keys: {
          title: 'مراسم العتبة',
          subtitle: 'تبدأ العملية التشفيرية',
        },
        ceremony_successful: {
          title: 'انتهت المراسم',
          subtitle: 'تم توزيع المفاتيح الجزئية',
        },
      },
      existing_trustee: {
        reconnect: {
          title: 'الاتصال بالانتخابات',
          subtitle: 'تحديد موقع مفتاح الأمين',
        },
        participate: {
          title: 'المشاركة كأمين',
          subtitle: 'إجراء مراسم النتائج',
        },
      },
      navigation: {
        voting_round_index: {
          title: 'جميع جولات التصويت',
          subtitle: 'عرض نظرة عامة على الانتخابات',
        },
        status: {
          voting_in_progress: 'التصويت جار',
          voting_not_in_progress: 'التصويت غير جار',
          mixing_and_decrypting: 'الخلط وفك التشفير',
          result_ready: 'النتيجة جاهزة',
          result_visible: 'النتيجة معروضة',
          vr_scheduled: 'مجدولة',
        },
      },
    },
    root: {
      description: 'إن كونك أمينا في انتخابات أمر لا يقدر بثمن، لأنه يضمن النزاهة والشفافية والثقة في العملية الديمقراطية — فدورك يصون صوت الشعب.\n',
      register_trustee: 'التسجيل كأمين',
      existing_trustee: 'أمين مسجل',
    },
    registration: {
      title: 'اتصل بالانتخابات واختر موقعا لحفظ مفتاح الأمين الخاص بك',
      description: 'أدخل أولا الرمز الذي تلقيته عبر البريد الإلكتروني. ثم انقر على الزر لاختيار موقع على جهازك لحفظ مفتاح الأمين.',
      information_header: 'شرح ملف مفتاح الأمين',
      information: 'ملف مفتاح الأمين الخاص بك بالغ الأهمية لأمن العملية الانتخابية. فهو يحتوي على هويتك التشفيرية كأمين، في صورة مفتاح أمين ينشأ أثناء مراسم العتبة. وخلال مراسم النتائج، سيستخدم هذا الملف مع ملفات الأمناء الآخرين لحساب نتيجة الانتخابات بدقة. يرجى الاحتفاظ بملف مفتاح الأمين في مكان آمن وبشكل سري، لأن نزاهة الانتخابات تعتمد عليه.',
      form: {
        invitation_code_placeholder: 'أدخل رمز الدعوة',
      },
      actions: {
        connect: 'الاتصال واختيار الموقع',
        connect_loading: 'جار الاتصال...',
      },
    },
    trustees: {
      title: 'الأمناء',
      subtitle: 'الأمناء',
      loading: 'جار التحميل...',
      description: 'أنت الآن متصل بالانتخابات.\nفي انتظار اتصال جميع الأمناء الآخرين وتحديد الحد الأدنى المطلوب من الأمناء.\n',
    },
    threshold_ceremony: {
      title: 'مراسم العتبة',
      description: 'يقوم النظام الآن بتشفير مفتاح التشفير وتقسيمه بين جميع الأمناء.',
      generating_polynomial: 'جار توليد كثيرة الحدود',
      generating_secret: 'جار توليد الحصص السرية الجزئية وإرسالها',
      computing_key: 'جار حساب مفتاح فك التشفير المحلي',
      progress: '{n} من {total}',
    },
    ceremony_successful: {
      title: 'نجحت المراسم',
      ceremony_finished: 'انتهت مراسم العتبة بنجاح',
      backup: {
        title: 'أنشئ نسخة احتياطية',
        subtitle: 'انسخ مفتاح الأمين إلى وحدة USB واحتفظ بها في مكان آمن.',
        location: 'يمكنك العثور عليه هنا: ',
        // The file extension is isolated so that it reads left to right within the sentence.
        suggestion: 'حافظ على سرية ملفات \u2066.trustee-key\u2069، حتى بعد انتهاء الانتخابات.',
      },
      actions: {
        close_app: 'انتهيت وأنا مستعد لإغلاق التطبيق',
      },
    },
    reconnect: {
      title: 'حدد موقع مفتاح الأمين الخاص بك',
      description: 'حدد موقع مفتاح الأمين الخاص بك لإعادة الاتصال بالانتخابات.',
      information_header: 'شرح ملف مفتاح الأمين',
      information: 'ملف مفتاح الأمين الخاص بك بالغ الأهمية لأمن العملية الانتخابية. فهو يحتوي على هويتك التشفيرية كأمين، في صورة مفتاح أمين ينشأ أثناء مراسم العتبة. وخلال مراسم النتائج، سيستخدم هذا الملف مع ملفات الأمناء الآخرين لحساب نتيجة الانتخابات بدقة. يرجى الاحتفاظ بملف مفتاح الأمين في مكان آمن وبشكل سري، لأن نزاهة الانتخابات تعتمد عليه.',
      selected_file: 'موقع الملف المحدد:',
      actions: {
        connect: 'إعادة الاتصال',
        connect_loading: 'جار إعادة الاتصال...',
        browse_file: 'استعراض ملف مفتاح الأمين للاتصال',
        uploading: 'جار الرفع...',
      },
    },
    result: {
      title: 'نظرة عامة على الانتخابات',
      description: 'أنت متصل بالانتخابات ويمكنك متابعة تقدمها هنا.',
      vr_description: 'تتابع هذه الصفحة تقدم جولة تصويت محددة ضمن هذه الانتخابات.',
      trustees_present: 'الأمناء الحاضرون حاليا: {n}/{total}',
    },
    connection_rejected: {
      title: 'فشل التحقق',
      description_1: 'هذا المفتاح لا يمنح حق الوصول إلى الانتخابات.',
      description_2: 'إذا كنت تعتقد أن هذا خطأ، فيرجى التواصل مع مدير الانتخابات أو تجربة مفتاح آخر.',
      retry: 'إعادة المحاولة بمفتاح آخر',
      close: 'إغلاق التطبيق',
    },
    error_messages: {
      decrypt: {
        decrypting_failed: 'حدث خطأ أثناء فك تشفير بطاقات الاقتراع.',
      },
      fetch_board: {
        bad_status: 'أعاد الخادم استجابة غير صالحة أثناء جلب بطاقات الاقتراع.',
        failed_to_read: 'تعذرت قراءة بطاقات الاقتراع من الخادم.',
        failed_to_send: 'تعذر إرسال طلب جلب بطاقات الاقتراع.',
      },
      general_error: 'حدث خطأ غير متوقع. يرجى إعادة تحميل التطبيق.',
      mix: {
        mixing_failed: 'حدث خطأ أثناء خلط بطاقات الاقتراع.',
      },
      source: {
        application: 'حدث خطأ',
        decryption: 'فك التشفير',
        mixing: 'الخلط',
      },
      submit_decrypt: {
        bad_response: 'أعاد الخادم استجابة غير صالحة بعد إرسال نتيجة فك التشفير.',
        bad_url: 'عنوان URL لإرسال فك التشفير غير صالح.',
        request_failed: 'تعذر إرسال نتيجة فك التشفير.',
      },
      submit_mixing: {
        bad_response: 'أعاد الخادم استجابة غير صالحة بعد إرسال نتيجة الخلط.',
        bad_url: 'عنوان URL لإرسال الخلط غير صالح.',
        request_failed: 'تعذر إرسال نتيجة الخلط.',
      },
      InvalidCharacterError: 'يحتوي رمز الاتصال على أحرف غير صالحة.',
      SyntaxError: 'تعذر تحليل رمز الاتصال لأنه غير صحيح أو تالف أو غير مكتمل.',
      MissingToken: 'الرمز المميز مفقود في رمز الاتصال.',
      ConnectionRefused: 'رفض الخادم الاتصال.',
      InvalidUrl: 'عنوان URL الخاص بالانتخابات مفقود في رمز الاتصال.',
      FileIncorrect: 'الملف الذي اخترته ليس ملف \u2066.trustee-key\u2069.',
      FileEmpty: 'المفتاح الذي اخترته فارغ.',
      FileCorrupted: 'المفتاح الذي اخترته تالف.',
      FileIncomplete: 'المفتاح الذي اخترته تنقصه معلومات.',
    },
    components: {
      app_error: {
        dismiss: 'تجاهل الخطأ',
      },
      status_card: {
        no_name: 'اسم غير معروف',
        no_step: 'خطوة غير معروفة',
      },
      ceremony_successful_toast: {
        message: 'نجحت مراسم العتبة',
      },
      voting_round: {
        ceremony_starting: 'تبدأ مراسم النتائج...',
        voting_in_progress: 'التصويت جار',
        voting_closed: 'التصويت غير جار',
      },
    },
    js: {
      components: {
        KXSpinner: {
          loading: 'جار التحميل...',
        },
        KXAnimatedMenuButton: {
          aria_expand: 'توسيع',
          aria_collapse: 'طي',
        },
        KXDhondtAPSummary: {
          header: {
            title: 'الخيار',
            group: 'القائمة',
            count: 'عدد الأصوات',
            comparative_figure: 'الرقم المقارن',
          },
          total_count: 'العدد الإجمالي',
          summary: {
            seats: 'المقاعد',
            distribution: 'رقم التوزيع',
            elected: 'فائز',
            tied: 'تعادل',
          },
        },
        KXNormalSummary: {
          summary: {
            null_votes: 'الأصوات الباطلة',
          },
        },
        KXRankedSummary: {
          header: {
            position: 'المرتبة',
            candidate: 'المرشح',
            round_n: 'الجولة {n}',
          },
          summary: {
            seats: 'المقاعد',
            distribution: 'رقم التوزيع',
            elected: 'فائز',
            tied: 'تعادل',
            null_votes: 'الأصوات الباطلة',
            blank_votes: 'الأوراق البيضاء',
          },
        },
        KXInstantRunoffSummary: {
          seat_n: 'المقعد {n}',
          header: {
            candidate: 'المرشح',
            round_n: 'الجولة {n}',
          },
          summary: {
            transfered_votes: 'الأصوات المنقولة من المرشحين المستبعدين',
            exhausted: 'بطاقات الاقتراع المستنفدة',
            not_included_count: 'أصوات المرشحين الفائزين غير المحتسبة في عد هذا المقعد',
            abstain: 'امتناع عن التصويت',
            total_votes: 'إجمالي الأصوات',
            quota: 'الحصة اللازمة للفوز',
            null_votes: 'الأصوات الباطلة',
          },
        },
        KXFileInput: {
          acceptedFormats: 'أنواع الملفات المقبولة:',
          primary: 'اسحب أي ملف وأفلته هنا',
          secondary: {
            start: 'أو',
            strong: 'استعرض الملفات',
            end: 'من الجهاز',
          },
          release: 'أفلت لوضع الملفات هنا.',
          current: 'الإصدار الحالي:',
          uploading: 'جار الرفع:',
          alt_preview: 'معاينة الصورة الحالية',
          remove_file: 'إزالة',
          download_file: 'تنزيل',
        },
        KXDhondtSummary: {
          header: {
            party: 'الحزب',
            seat_n: 'المقعد {n}',
          },
          summary: {
            distribution: 'رقم التوزيع',
            seats: 'إجمالي المقاعد',
            blank: 'الأوراق البيضاء',
            null_votes: 'الأصوات الباطلة',
            seat_count: {
              no_seats: 'لا مقاعد',
              one_seat: 'مقعد واحد',
              n_seats: 'عدد المقاعد: {n}',
            },
          },
        },
        KXCalculateResultContent: {
          roles: {
            label: 'دورك:',
            mixer: 'الخالط',
            decrypter: 'فاك التشفير',
            observer: 'مراقب',
            all: 'خالط وفاك تشفير',
          },
          status: {
            label: 'الحالة:',
            initial: 'جار التهيئة',
            mixing: 'جار الخلط',
            decrypting: 'جار فك التشفير',
            mapping: 'جار الربط',
            aggregating: 'جار التجميع',
            finished: 'انتهى',
          },
          mixes: {
            label: 'عمليات الخلط:',
          },
          decryptions: {
            label: 'عمليات فك التشفير:',
          },
          elapsed: {
            label: 'الوقت المنقضي:',
          },
        },
        KXOption: {
          aria_labels: {
            option: 'الخيار',
            option_image: 'صورة الخيار',
          },
        },
      },
    },
    actions: {
      back: 'رجوع',
      close: 'إغلاق',
    },
  },
}
