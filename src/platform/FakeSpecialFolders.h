/*
 * Hands out three folder paths held in memory, given at construction or changed later by the
 * setters. The getters read the current value, so a change shows at the next call. No path is
 * checked or created.
 */
#pragma once

#include "platform/SpecialFolders.h"

namespace platform {

// SpecialFolders for tests: returns whatever was set (empty by default).
class FakeSpecialFolders final : public SpecialFolders {
public:
    FakeSpecialFolders() = default;
    // All three parameters have the same type, so swapped folders compile without notice; mind the
    // order.
    FakeSpecialFolders(QString userAppData, QString personal, QString commonAppData)
        : m_userAppData(std::move(userAppData)), m_personal(std::move(personal)),
          m_commonAppData(std::move(commonAppData))
    {
    }

    void setUserAppData(const QString &path) { m_userAppData = path; }
    void setPersonal(const QString &path) { m_personal = path; }
    void setCommonAppData(const QString &path) { m_commonAppData = path; }

    [[nodiscard]] QString userAppData() const override { return m_userAppData; }
    [[nodiscard]] QString personal() const override { return m_personal; }
    [[nodiscard]] QString commonAppData() const override { return m_commonAppData; }

private:
    QString m_userAppData;
    QString m_personal;
    QString m_commonAppData;
};

} // namespace platform
