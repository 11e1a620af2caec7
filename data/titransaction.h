// The transaction companion of a connection: automatic commit off, started on demand by the commands,
// rolled back when the connection closes. One per connection.
#pragma once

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

private:
    TTIDatabase *m_db;
};
