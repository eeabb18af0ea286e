#pragma once

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/Views/Bound/AppBound.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// The join sheet: the pasted text (kept by the application model across openings), the sheet's own complaint,
// and Continue, which hands a recognised link to the model's resolution.
class JoinSheetForm : public lectrova::AppBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY formChanged)
    Q_PROPERTY(bool resolving READ resolving NOTIFY formChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)

public:
    explicit JoinSheetForm(QObject* parent = nullptr);

    [[nodiscard]] QString text() const;
    void setText(const QString& text);
    [[nodiscard]] bool resolving() const;
    [[nodiscard]] bool canContinue() const;
    [[nodiscard]] QString error() const;

    // Continue, and Return in the field.
    Q_INVOKABLE void go();
    // Cancel and Escape: the sheet closes, the text stays.
    Q_INVOKABLE void cancel();
    // A new presentation of the sheet starts without the sheet's own complaint.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void formChanged();

private:
    void bind() override;
    std::optional<QString> m_error;
};

} // namespace lectrova
