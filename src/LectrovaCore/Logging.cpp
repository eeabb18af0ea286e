/*
 * Defines the log categories; logging rules match the quoted names, not the variables.
 */
#include "LectrovaCore/Logging.h"

Q_LOGGING_CATEGORY(lcCore, "lectrova.core")
Q_LOGGING_CATEGORY(lcMedia, "lectrova.media")
Q_LOGGING_CATEGORY(lcViews, "lectrova.views")
