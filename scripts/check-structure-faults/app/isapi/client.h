// Faults the structure check must find (scripts/check-structure), one of each kind.
#include "app/ui/pal.h"

class Client : public Base {
    Q_OBJECT
public:
    Client(int x) : Base(Options{}), _x(x), _y{2} {}
    int _call();
    static QString _helper(const QString& a = {});
    int _count = 0;
    void fine() { _x = 1; }
    struct Inner { int _field; };
signals:
    void _signal();
private:
    int _x;
    int _y;
};

struct Record {
    int _braced{0};
private:
    int _private;
};
