// The transaction companion of a connection: automatic commit off, started on demand by the commands,
// rolled back when the connection closes. One per connection.
#pragma once

#include <functional>

class TTIDatabase;

class TTITransaction
{
public:
    explicit TTITransaction(TTIDatabase *db) : m_db(db) {}

    bool Active() const;
    // Each raises EDatabaseError with the server's message on failure.
    void StartTransaction();
    void Commit();
    void Rollback();
    // Commit or roll back and start a new transaction at once (the transaction context is kept).
    void CommitRetaining();
    void RollbackRetaining();

    TTIDatabase *database() const { return m_db; }

    // Runs `trabalho` (commands on this connection) and commits it as one unit (CommitRetaining); when it
    // raises EDatabaseError, everything it did is rolled back and the error goes on to the caller.
    void EmUmaTransacao(const std::function<void()> &trabalho);

private:
    TTIDatabase *m_db;
};
