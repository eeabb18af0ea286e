# Precompiled headers: Qt, QCoro, GStreamer and GoogleTest headers take most of the compile time of a source here
# (and nearly all of a QML file's compiled code), so each target with many sources reads them once. Only headers
# from outside the project go in: a change to the project's own headers never rebuilds more than it does without.
# A target may take another's file (REUSE_FROM) only where both compile with the same flags, or GCC refuses it
# (-Winvalid-pch says so) and the build falls back to the plain headers, slower but right.
option(LECTROVA_PRECOMPILE_HEADERS "Precompile the Qt, GStreamer and GoogleTest headers" ON)
if(LECTROVA_PRECOMPILE_HEADERS)
  add_compile_options(-Winvalid-pch)
  # ccache caches sources that use a precompiled header only with this, and with "sloppiness = pch_defines,
  # time_macros" in its configuration (scripts/build adds that for its own runs).
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    add_compile_options(-fpch-preprocess)
  endif()
endif()

set(lectrova_pch_core
  <QByteArray> <QCoreApplication> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue>
  <QList> <QObject> <QPointer> <QSet> <QString> <QStringList> <QTimer> <QUrl> <QVariant> <qcoro/qcorotask.h>
  <algorithm> <chrono> <functional> <memory> <mutex> <optional> <vector>)
set(lectrova_pch_gui <QColor> <QGuiApplication> <QImage> <QPainter>)
set(lectrova_pch_gst <gst/gst.h> <gst/app/gstappsink.h> <gst/video/video.h>)
# What the compiled QML files include, and the C++ side of QML types.
set(lectrova_pch_qml
  <QtQml/qqmlprivate.h> <QtQml/qjsengine.h> <QtQml/qjsprimitivevalue.h> <QtQml/qjsvalue.h> <QtQml/qqmlcomponent.h>
  <QtQml/qqmlcontext.h> <QtQml/qqmlengine.h> <QtQml/qqmlregistration.h> <QAbstractListModel>)
set(lectrova_pch_quick <QQuickItem> <QQuickWindow>)
set(lectrova_pch_test <gtest/gtest.h>)

# lectrova_precompile_headers(TARGET HEADER...) or lectrova_precompile_headers(TARGET REUSE_FROM OTHER)
function(lectrova_precompile_headers target)
  if(NOT LECTROVA_PRECOMPILE_HEADERS)
    return()
  endif()
  if(ARGV1 STREQUAL "REUSE_FROM")
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# Called once every target exists.
function(lectrova_precompile_all_headers)
  if(NOT LECTROVA_PRECOMPILE_HEADERS)
    return()
  endif()
  lectrova_precompile_headers(LectrovaCore ${lectrova_pch_core})
  lectrova_precompile_headers(LectrovaPresenters ${lectrova_pch_core} ${lectrova_pch_gui})
  lectrova_precompile_headers(LectrovaMedia ${lectrova_pch_core} ${lectrova_pch_gui} ${lectrova_pch_gst})
  lectrova_precompile_headers(Lectrova ${lectrova_pch_core} ${lectrova_pch_gui} ${lectrova_pch_qml})
  lectrova_precompile_headers(lectrova-devserver ${lectrova_pch_core} ${lectrova_pch_gst}
    <QHttpServer> <QHttpServerRequest> <QHttpServerResponse>)
  # These QML modules and the program's library compile with the same flags (GCC refuses a precompiled header made
  # with other macro definitions): one file serves them all. The shared controls link no model, so their flags
  # differ and they make their own.
  lectrova_precompile_headers(LectrovaControls
    ${lectrova_pch_core} ${lectrova_pch_gui} ${lectrova_pch_qml} ${lectrova_pch_quick})
  lectrova_precompile_headers(LectrovaRoom
    ${lectrova_pch_core} ${lectrova_pch_gui} ${lectrova_pch_qml} ${lectrova_pch_quick})
  foreach(target LectrovaMain LectrovaPolls LectrovaReplay LectrovaPanes LectrovaShare LectrovaApp)
    lectrova_precompile_headers(${target} REUSE_FROM LectrovaRoom)
  endforeach()
  lectrova_precompile_headers(LectrovaSettings
    ${lectrova_pch_core} ${lectrova_pch_gui} ${lectrova_pch_qml} ${lectrova_pch_quick})
  if(LECTROVA_TESTS)
    lectrova_precompile_headers(LectrovaCoreTests ${lectrova_pch_core} ${lectrova_pch_test})
    lectrova_precompile_headers(LectrovaPresentersTests ${lectrova_pch_core} ${lectrova_pch_gui} ${lectrova_pch_test})
    lectrova_precompile_headers(LectrovaMediaTests
      ${lectrova_pch_core} ${lectrova_pch_gui} ${lectrova_pch_gst} ${lectrova_pch_test})
    lectrova_precompile_headers(DevServerTests ${lectrova_pch_core} ${lectrova_pch_gst} ${lectrova_pch_test})
    lectrova_precompile_headers(LectrovaTests
      ${lectrova_pch_core} ${lectrova_pch_gui} ${lectrova_pch_qml} ${lectrova_pch_quick} ${lectrova_pch_test})
    lectrova_precompile_headers(LectrovaViewsTests
      ${lectrova_pch_core} ${lectrova_pch_gui} ${lectrova_pch_qml} ${lectrova_pch_quick} ${lectrova_pch_test})
  endif()
endfunction()
