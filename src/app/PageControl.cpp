/*
 * Builds a tab widget whose tab bar replaces the caption-dependent tab width with a constant one.
 */
#include "app/PageControl.h"

#include <QTabBar>

namespace {

// Every tab as wide as given; the height stays the style's.
class FixedWidthTabBar final : public QTabBar {
public:
    FixedWidthTabBar(int width, QWidget *parent) : QTabBar(parent), m_width(width) {}

protected:
    [[nodiscard]] QSize tabSizeHint(int index) const override
    {
        return {m_width, QTabBar::tabSizeHint(index).height()};
    }
    // Same as the normal hint, so the tabs have no smaller width to shrink to.
    [[nodiscard]] QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    int m_width;
};

} // namespace

PageControl::PageControl(int tabWidth, QWidget *parent) : QTabWidget(parent)
{
    // QTabWidget requires its tab bar to be set before the first page is added.
    setTabBar(new FixedWidthTabBar(tabWidth, this));
    setDocumentMode(true);
}
