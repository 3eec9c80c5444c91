// Freeing the singly linked lists of the model records (nodes made with new).
#pragma once

// Frees every node of the list linked by the given member and clears the head.
template <class Node>
void FreeLinkedList(Node*& head, Node* Node::*next) {
  while (head) {
    Node* following = head->*next;
    delete head;
    head = following;
  }
}

// The same for a list linked by a member named next or Next.
template <class Node>
void FreeLinkedList(Node*& head) {
  if constexpr (requires { head->next; })
    FreeLinkedList(head, &Node::next);
  else
    FreeLinkedList(head, &Node::Next);
}
