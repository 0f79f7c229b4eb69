/* Resource and control ids of the configuration dialog, shared by the dialog
   template and the code. Plain defines, so that the resource compiler reads them. */
#ifndef PNX07_DIALOG_IDS_H
#define PNX07_DIALOG_IDS_H

#define IDD_CONFIG 100

#define IDC_VOICE_LIST 1001
#define IDC_APPLY_TO_ALL 1002

/* Voice sliders; each value label's id is its slider's id plus 1. */
#define IDC_PITCH 1010
#define IDC_INFLECTION 1012
#define IDC_HEAD_SIZE 1014
#define IDC_BREATHINESS 1016
#define IDC_RICHNESS 1018
#define IDC_SMOOTHNESS 1020
#define IDC_LOUDNESS 1022
#define IDC_LARYNGEALIZATION 1024
#define IDC_ASSERTIVENESS 1026

/* Global sliders and controls. */
#define IDC_RATE 1030
#define IDC_VOLUME 1032
#define IDC_RATE_BOOST 1034
#define IDC_DEFAULT_FIRMWARE 1036
#define IDC_APP_CONTROL 1037
#define IDC_LOGGING 1038

#define IDC_RESET_VOICE 1040
#define IDC_RESET_ALL 1041
#define IDC_PLAY_SAMPLE 1042

#endif
