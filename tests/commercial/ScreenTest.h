#pragma once

#include "core/ui/ListView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace vf::test {

// A screen under test, driven by its widgets' object names.
template <class Screen> class ScreenTest : public ::testing::Test {
protected:
    // Before the fixture's database goes.
    void TearDown() override { w.reset(); }

    template <class T> T* get(const char* name) const
    {
        T* x = w->template findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(x) << name;
        return x;
    }
    void click(const char* name) const { get<QAbstractButton>(name)->click(); }
    QLineEdit* edit(const char* name) const { return get<QLineEdit>(name); }
    // The texts of one column of a list.
    QStringList lista(const char* list, int col) const
    {
        QStringList out;
        auto* l = get<ui::ListView>(list);
        for (int i = 0; l && i < l->count(); ++i)
            out << l->item(i)->text(col);
        return out;
    }

    std::unique_ptr<Screen> w;
};

} // namespace vf::test
