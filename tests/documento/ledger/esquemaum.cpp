/*
 * Builds a ledger in the first schema's layout so that tests can fill it as an older ledger would
 * be filled. conexaode opens the connection, and esquemaum then creates four tables through it and
 * records schema version 1.
 */
#include "documento/ledger/esquemaum.h"

#include "ledger/livro.h"

std::unique_ptr<CONEXAO> conexaode(const std::string& onde, bool criar) {
  // criar is only passed on for SQLite; a PostgreSQL location ignores it.
  return ehpostgres(onde) ? conectapostgres(onde) : conectasqlite(onde, criar);
}

void esquemaum(CONEXAO& c) {
  // The statements run in this order because morvia_copies references morvia_documents, so
  // documents must exist first.
  for (const char* sql : {
           "CREATE TABLE morvia_ledger (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
           "CREATE TABLE morvia_documents (id TEXT PRIMARY KEY, sha256 TEXT NOT NULL, name TEXT "
           "NOT NULL, pages INTEGER NOT NULL, dpi INTEGER NOT NULL, layout TEXT NOT NULL, "
           "registered TEXT NOT NULL)",
           "CREATE TABLE morvia_copies (serial BIGINT PRIMARY KEY, document TEXT NOT NULL "
           "REFERENCES morvia_documents (id), recipient TEXT NOT NULL, columns TEXT NOT NULL, "
           "issued TEXT NOT NULL, file TEXT NOT NULL, file_sha256 TEXT NOT NULL, pages_marked "
           "INTEGER NOT NULL, status TEXT NOT NULL CHECK (status IN ('pending', 'issued')))",
           "CREATE TABLE morvia_reads (scan_sha256 TEXT NOT NULL, file TEXT NOT NULL, page "
           "INTEGER NOT NULL, time TEXT NOT NULL, verdict TEXT NOT NULL, serial BIGINT)",
           "INSERT INTO morvia_ledger (key, value) VALUES ('schema', '1')",
       })
    c.consulta(sql);
}
